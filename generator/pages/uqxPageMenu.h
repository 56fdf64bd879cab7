#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

class TQxGenerator;
class TQxTopic;
struct TQxPageRun;

// The main menu as one generation lists it in one language: which topics and paragraphs it
// shows, in which groups and in what order. Walking the topic list reads every topic's settings,
// so it is done once per language and every page of the generation reuses the result, adding
// only its addresses and its active marks.
struct TQxMainMenu
{
    // A link to a topic's page, or (with an anchor) to a paragraph on it.
    struct TLink
    {
        TQxTopic *Topic = nullptr;
        // The topic's place in the topic list, which the design view's Ctrl+click hook names.
        int Index = 0;
        // The text of the link, escaped.
        QString Label;
        // The paragraph's anchor, empty for the topic's own page.
        QString Anchor;
        bool IsParagraph = false;
        // The topic is a group: its entry is active on the pages of its articles too.
        bool GroupTopic = false;
        // An external link, whose address the author typed.
        bool External = false;
        QString Uid;
    };
    struct TSubGroup
    {
        QString Key;
        // The sub-group's name, trimmed and escaped.
        QString Label;
        QList<TLink> Links;
    };
    // An entry of a drop-down: a link, or (SubGroup >= 0) the sub-group of that number.
    struct TGroupEntry
    {
        TLink Link;
        int SubGroup = -1;
    };
    // A top-level entry: a topic with its paragraph links, or a group's drop-down.
    struct TNode
    {
        bool IsGroup = false;
        QList<TLink> Links;
        QString GroupKey;
        // The group's name, trimmed and escaped.
        QString GroupLabel;
        // The whole group name of the topic that opened the drop-down: the page's group is
        // compared with it to mark the drop-down active.
        QString OpenerGroupName;
        QList<TGroupEntry> Entries;
        QList<TSubGroup> SubGroups;
    };

    QList<TNode> Nodes;
    // Topics that make up the menu, and their paragraph links, which count only on pages
    // of page topics.
    int TopicCount = 0;
    int ParagraphCount = 0;
    // The start of the list and its end; in design mode they enclose the list with the design
    // toolbar in the editable box that shows it, since a list holds only its items.
    QString Head;
    QString Tail;
};

// What a generation keeps of the main menu and the language flags between its pages.
struct TQxMenuCache
{
    // The menu per language code being generated.
    QHash<QString, TQxMainMenu> Menus;
    // Language codes whose flag picture was already looked for in the output.
    QSet<QString> FlagsChecked;
    // The site's topics, which every page checks its menu's links against, and the topic list
    // they were read from: a copy that shares the list's data until the list changes, which
    // tells that the set must be read again. TopicReadings counts the readings.
    QSet<const TQxTopic *> Topics;
    QList<TQxTopic *> TopicsReadFrom;
    int TopicReadings = 0;
};

// The main menu's structure for the generation's mode and language, built on first use.
const TQxMainMenu &MainMenuOf(TQxGenerator &gen);
// The same built anew, without the generation's copy.
TQxMainMenu BuildMainMenuStructure(TQxGenerator &gen);
// The main menu of the page of the run; empty when it would hold fewer than two entries.
QString BuildMainMenu(TQxPageRun &run);

// The language selector of a multilingual site's page; uiLanguage (two letters) stands for the
// page's language when its locale names none.
QString BuildLanguageMenu(TQxPageRun &run, const QString &uiLanguage);
// The flag picture of a language, followed by its name when labels are shown. Outside design
// mode a flag missing from the output's "_frame" folder is copied there from the program's
// flags; a failed copy throws std::runtime_error.
QString GetLangFlagHtml(TQxGenerator &gen, const QString &code, const QString &name, bool bLabel);
