#pragma once

// Paragraph archives (".qxp"): one paragraph with the media it refers to and its poll
// definition, carried between topics and sites. Both operations belong to a topic; they take it
// as their first argument. Files are assembled in, and extracted into, the working folder
// ParagraphWorkFolder of the topic's site; topic archives call both without a file name (export)
// or with the name of an extracted paragraph file (import) and manage that folder themselves.

#include <QList>
#include <QString>

#include <utility>

class TQxSite;
class TQxTopic;
class TXMLTag;

// The site's paragraph working folder: its data folder + "_temp/zanvoparag/".
QString ParagraphWorkFolder(const TQxSite *ASite);
// The opening and closing texts around the media references of a paragraph's XML text.
const QList<std::pair<QString, QString>> &ParagraphMediaMarkers();

// Exports the paragraph ABrickVal of ATopic. With AFilename, writes the archive under that name
// with the extension ".qxp" and deletes the working folder; without, leaves the paragraph's files
// in the working folder. True when the files were prepared and, with a name, the archive written.
bool BrickVal_Export(TQxTopic *ATopic, TXMLTag *ABrickVal, const QString &AFilename);

// Imports a ".qxp" archive, or a paragraph file ending in ".xml" already in the working folder,
// into the paragraph ABrickVal that the caller has just created in ATopic. APanel puts it into the
// side panel; ASilent shows no message when it is refused; AFullImport keeps its layout values and
// bookmark. Media come only from the archive's own files. True when ABrickVal now holds it.
// A refusal for a reason of the topic's own (a second poll) puts that reason, translated, into
// AReason when given.
bool BrickVal_Import(TQxTopic *ATopic, const QString &AFilename, TXMLTag *ABrickVal, bool APanel,
                     bool ASilent, bool AFullImport, QString *AReason = nullptr);
