#pragma once

#include <QString>

class TQxGenerator;
class TQxTopic;
class TXMLTag;

// The subscribe form of the site's mailing list: an e-mail input, the consent text with the
// privacy label when the site asks for consent, and the subscribe button. Every setting is
// site-wide; id and ABrickVal do not change the form. bHomePage turns the automatic layout into
// one line.
QString IS_MailingListGenerateSubscribeForm(TQxGenerator &gen, TQxTopic &topic, const QString &id,
                                            TXMLTag *ABrickVal, bool bHomePage);
// The mailing-list object of a paragraph for the frame's dispatch.
QString BrickVal_GenerateMailingList(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                     QString &objW);
// A message of the preview for a quoted script string ('...') inside a double-quoted
// attribute: a quote, an apostrophe or a line break of a translation ends neither.
QString PreviewAlertText(const QString &message);
// An http or https address (blanks around it allowed). The subscribe forms post to the outside
// e-mailing service only at such an address: anything else (a script address above all) would
// run in the visitor's page instead.
bool IsWebAddress(const QString &address);
