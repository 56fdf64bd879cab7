#pragma once

#include <QString>
#include <QStringList>

#include <array>

class TQxTopic;

// What the group action dialog offers, worked out from what its caller passes: the duplicate or
// create variant (a copy goes into a group), the delete-content variant (a page is deleted or
// emptied), the delete-within-a-group variant (a group or one of its topics is deleted) and the
// remove variant (a page leaves its group).
enum class TQxGroupActionVariant { GroupAdd, DeleteContent, DeleteInGroup, RemoveFromGroup };

struct TQxGroupActionTexts
{
    TQxGroupActionVariant Variant = TQxGroupActionVariant::RemoveFromGroup;
    // Empty: the form's own caption and question.
    QString Caption, Intro;
    // The choices in the order of the radio buttons rbtUngroup, rbtDelTopic,
    // rbtDelTopicAndGroup, rbtDelAllTopics; a hidden one has an empty text.
    std::array<QString, 4> Choices;
    std::array<bool, 4> Visible = {false, false, false, false};
    // The choice ticked at first; -1 for none.
    int Ticked = -1;
};

// A choice text of the delete variants as it is shown: without any "?" or "¿" (the choices are
// answers, not questions) and the blanks around, with " group" worded as " article" for an
// article group (in the interface's language, whatever the case of its first letter), then with
// each "%s" in turn replaced by the next name. Names are inserted last, so a "?" or a "group" in
// a name stays as the user wrote it.
QString PrepareGroupActionText(const QString &translated, bool bArticleGroup,
                               const QStringList &names);

// The texts, visible choices and first tick of the dialog for these arguments.
TQxGroupActionTexts GroupActionTexts(TQxTopic *ATopic, bool ADeleteContent, bool AGroupAdd,
                                     const QString &ATopicName);

// The action the caller carries out for the ticked choice (its index, -1 for none): in the
// delete-content variant 1 deletes the topic and 0 empties it; elsewhere the choice's index.
int GroupActionOfChoice(TQxGroupActionVariant variant, int ticked);
