#include "editor/dialogs/uqxAddParagraph.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKZipUnzip.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"

#include <QRegularExpression>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

const QString kSection = u"General"_s;
const QString kAddParagPos = u"AddParagPos"_s;
const QString kCRLF = u"\r\n"_s;

// The text with its first letter in upper case.
QString UpperFirst(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

bool TQxAddParagraphResult::ContainsObj(const QString &name) const
{
    return ::ContainsObj(FSelectedWireFrame, name);
}

bool ContainsObj(const QString &selectedWireFrame, const QString &name)
{
    return !name.isEmpty() && selectedWireFrame.contains(name, Qt::CaseInsensitive);
}

QString AddParagraphTitle(const QString &title)
{
    // Titles are stored as HTML too: what is left once the tags are gone is shown as typed.
    return HTMLEscapeText(StripHTMLTags(title, false), u" "_s);
}

QString AddParagraphText(const QString &text, const QString &buttonLink)
{
    // The memo holds plain text: what is left once the tags are gone is shown as typed, so a
    // typed "&lt;" or "a < b" does not turn into markup of the page.
    QString html = HTMLEscapeText(StripHTMLTags(text, false), u"<br>"_s);
    if (!html.isEmpty())
        html.prepend(u"<p>"_s);
    if (!buttonLink.isEmpty())
        html += (html.isEmpty() ? u"<p>"_s : u"<br><br>"_s) + buttonLink;
    if (!html.isEmpty())
        html += u"</p>"_s;
    return html;
}

QString AddParagraphButtonLink(const QString &linkClass)
{
    return u"<a class=\""_s + HTMLEscapeAttr(linkClass) + u"\" href=\""_s +
           HTMLEscapeAttr(MakerHomeAddress()) + u"/?topic-p"_s + NewUniqueID().left(8) +
           u"\" target=\"_blank\">"_s + HTMLEscapeText(_("More..."), QString()) + u"</a>"_s;
}

QString ImportFileMessage()
{
    QString message = _("Please select a .mp3 or .ogg file");
    const qsizetype from = message.indexOf(u".mp3"_s);
    const qsizetype to = from < 0 ? -1 : message.indexOf(u".ogg"_s, from);
    if (from >= 0 && to >= 0)
        message.replace(from, to + 4 - from, u".qxp"_s);
    return message;
}

QString AddParagraphRefusal(const QString &caption)
{
    return QString(_("In order to %s please enter a title or text or use a link or a default "
                     "object."))
        .replace(u"%s"_s, caption.toLower());
}

QString ImportFileFilter()
{
    QString filter = _("Text files (*.txt)|*.txt");
    static const QRegularExpression text(u"text"_s, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = text.match(filter);
    if (match.hasMatch())
        filter.replace(match.capturedStart(), match.capturedLength(), _("Paragraph"));
    return filter.replace(u".txt"_s, u".qxp"_s);
}

QString ImportFileHeading()
{
    return QString(_("Importing data from \"%s\"..."))
        .replace(u"\"%s\""_s, _("File").toLower())
        .replace(u"..."_s, u" (.qxp)"_s);
}

QString ImportFileNoInfo()
{
    // "<not defined yet>" without its brackets.
    const QString notDefined = _("<not defined yet>");
    return UpperFirst(notDefined.mid(1, notDefined.size() - 2)) + u". "_s + ImportFileMessage();
}

QString ImportFileInfo(const QString &fileName)
{
    // A file that is no archive has no version to show; the import itself tells what is wrong
    // with it.
    QString version;
    try {
        version = GetZipComment(fileName);
    } catch (const std::runtime_error &) {
    }
    const QString program = u"Zanvo "_s + version;
    return QString(_("File") + u" : "_s + _("Created or modified with %s"))
               .replace(u"%s"_s, program) +
           kCRLF + _("Size") + u" : "_s +
           FormatByteSize(FileSizeOf(fileName), _("bytes"), _("KB"), _("MB"), _("GB"));
}

int ReadAddParagPos()
{
    const int position = ProgramServices().Settings().ReadInteger(kSection, kAddParagPos, 2);
    return position == 0 || position == 1 ? position : 2;
}

void WriteAddParagPos(int position)
{
    ProgramServices().Settings().WriteInteger(kSection, kAddParagPos, position);
}
