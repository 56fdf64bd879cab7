/*
 * Works out the wording, visible choices and first tick of the dialog for duplicating, deleting or
 * ungrouping a topic, without showing any dialog itself. GroupActionTexts() picks one of four
 * variants from its arguments and words most choices through PrepareGroupActionText(). After the
 * user has chosen, GroupActionOfChoice() turns the ticked index into an action, so the order of
 * the choices and that mapping must change together.
 */
#include "editor/dialogs/uqxDeleteTopicGroup.h"

#include "SharedUni/sNKUtilsText.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

using namespace Qt::StringLiterals;

namespace {

// A group whose pages are articles rather than a portal's entries.
bool IsArticleGroup(const TQxTopic &group)
{
    // Any group type other than "portal" counts as an article group, an empty one included.
    return group.GetType() == u"group"_s && group.TopicGroupType() != u"portal"_s;
}

QString UpperFirstLetter(const QString &word)
{
    return word.isEmpty() ? word : word.left(1).toUpper() + word.mid(1);
}

// The text without its quoted placeholder and the blank after it, for a page without a name.
QString WithoutQuotedName(QString text)
{
    // The four characters of the quoted placeholder go together with one following blank, so that
    // no double blank remains: Add a "%s" link becomes Add a link. A translation that quotes the
    // name in another way comes back unchanged.
    const QString quoted = u"\"%s\""_s;
    const qsizetype at = text.indexOf(quoted);
    if (at < 0)
        return text;
    const qsizetype length = quoted.size() + (text.mid(at + quoted.size(), 1) == u" "_s ? 1 : 0);
    return text.remove(at, length);
}

} // namespace

QString PrepareGroupActionText(const QString &translated, bool bArticleGroup,
                               const QStringList &names)
{
    QString text = translated;
    // The blank that stood before the question mark goes with it.
    text = text.remove(u'?').remove(QChar(0x00BF)).trimmed();
    // The blank in front limits the match to the start of a word: "Ungroup all the topics" keeps
    // its first word, while "this group" becomes "this article" and a plural "groups" becomes
    // "articles".
    if (bArticleGroup) {
        // Matched whatever its case, so that languages that write their nouns with a capital
        // (German) are worded too; the word keeps the case of its first letter.
        const QString group = u' ' + _("Group").toLower();
        const QString article = _("Article").toLower();
        qsizetype at = 0;
        // An empty translation would leave just the blank to search for and put the article word
        // after each blank, hence the size test. Moving on past the inserted word keeps it from
        // being searched again, so the loop ends whatever that word contains.
        while (group.size() > 1 && (at = text.indexOf(group, at, Qt::CaseInsensitive)) >= 0) {
            const QString word = text.at(at + 1).isUpper() ? UpperFirstLetter(article) : article;
            text.replace(at + 1, group.size() - 1, word);
            at += 1 + word.size();
        }
    }
    return names.isEmpty() ? text : FormatText(text, names);
}

TQxGroupActionTexts GroupActionTexts(TQxTopic *ATopic, bool ADeleteContent, bool AGroupAdd,
                                     const QString &ATopicName)
{
    TQxGroupActionTexts t;
    // Tested first, since this variant also works without a topic; the group name is then empty.
    if (AGroupAdd) {
        t.Variant = TQxGroupActionVariant::GroupAdd;
        const QString group = ATopic ? ATopic->TopicName() : QString();
        t.Caption = _("Duplicate this topic");
        t.Intro = _("Where do you want to duplicate this topic ?");
        t.Choices = {FormatText(_("at the beginning of the \"%s\" group"), group),
                     FormatText(_("at the end of the \"%s\" group"), group),
                     _("outside the group but in site menu"),
                     _("outside the group and not in site menu")};
        t.Visible = {true, true, true, true};
        t.Ticked = 0;
        return t;
    }

    // Without a topic or its data the call means removal from a group, and the page's name comes
    // from ATopicName. Past this block ATopic is known not to be null.
    if (!ATopic || !ATopic->FXMLData) {
        t.Variant = TQxGroupActionVariant::RemoveFromGroup;
        t.Caption = _("Remove from group...");
        QString intro =
            _("Which action to perform to your page \"%s\" once removed from its group?");
        QString add = _("Add a \"%s\" link pointing to this page in your menu");
        // Both texts lose the placeholder before they are formatted, else an empty pair of quotes
        // would show where the name belongs.
        if (ATopicName.isEmpty()) {
            intro = WithoutQuotedName(intro);
            add = WithoutQuotedName(add);
        }
        t.Intro = FormatText(intro, ATopicName);
        t.Choices = {PrepareGroupActionText(add, false, {ATopicName}),
                     PrepareGroupActionText(_("No access to this page from your menu"), false, {}),
                     QString(), QString()};
        t.Visible = {true, true, false, false};
        t.Ticked = 0;
        return t;
    }

    const QString name = ATopic->TopicName();
    if (ADeleteContent) {
        t.Variant = TQxGroupActionVariant::DeleteContent;
        // Deletion stands first here and emptying second, the reverse of the action numbers;
        // GroupActionOfChoice() swaps them back.
        t.Choices = {
            PrepareGroupActionText(_("Delete the topic \"%s\" ?"), false, {name}),
            PrepareGroupActionText(_("Delete all the contents of topic \"%s\" to start it again ?"),
                                   false, {name}),
            QString(), QString()};
        t.Visible = {true, true, false, false};
        t.Ticked = 0;
        return t;
    }

    t.Variant = TQxGroupActionVariant::DeleteInGroup;
    const bool isGroup = ATopic->GetType() == u"group"_s;
    // Stays null when the topic has no site or the site does not know the parent's UID. The
    // choices are then still offered, with an empty group name and the word "group" kept.
    TQxTopic *group = nullptr;
    if (isGroup)
        group = ATopic;
    else if (!ATopic->ParentTopicUID().isEmpty() && ATopic->FParentSite)
        group = ATopic->FParentSite->GetTopicFromUID(ATopic->ParentTopicUID());
    // A topic outside any group gets no choices: its callers do not ask.
    if (!isGroup && ATopic->ParentTopicUID().isEmpty())
        return t;
    const bool article = group && IsArticleGroup(*group);
    const QString groupName = group ? group->TopicName() : QString();
    if (!isGroup)
        t.Intro = FormatText(_("The topic \"%s\" is part of group \"%s\"."), {name, groupName}) +
                  u' ' + _("Please select the delete action to perform.");
    // All four texts are filled in either case, so Visible decides what is offered: a group can be
    // ungrouped or deleted with its topics, and a topic inside one gets the whole set, with its
    // own deletion ticked.
    t.Choices = {
        PrepareGroupActionText(_("Ungroup all the topics of \"%s\" ?"), article, {groupName}),
        PrepareGroupActionText(_("Delete the topic \"%s\" ?"), article, {name}),
        PrepareGroupActionText(_("Delete the topic \"%s\" and remove the group ?"), article,
                               {name}),
        PrepareGroupActionText(_("Delete ALL topics contained into this group"), article, {})};
    if (isGroup) {
        t.Visible = {true, false, false, true};
        t.Ticked = 0;
    } else {
        t.Visible = {true, true, true, true};
        t.Ticked = 1;
    }
    return t;
}

int GroupActionOfChoice(TQxGroupActionVariant variant, int ticked)
{
    // Covers the -1 of no tick as well as any index beyond the four choices.
    if (ticked < 0 || ticked > 3)
        return -1;
    // Choice 0 gives action 1 and choice 1 gives action 0. The two hidden choices give -1, so they
    // can start nothing.
    if (variant == TQxGroupActionVariant::DeleteContent)
        return ticked == 0 ? 1 : ticked == 1 ? 0 : -1;
    return ticked;
}
