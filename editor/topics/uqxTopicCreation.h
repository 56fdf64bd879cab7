#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TNKProgress;
class TQxSite;
class TQxTopic;
class TXMLTag;

// What the new-topic page asks for: the state of its controls when "Create topic" is pressed.
// Each member carries the name of the control it is read from: a check box or radio button as
// its tick, a field as its text, a list as its entry index, a picture list as its full paths
// in list order, a colour box as "#RRGGBB".
struct TQxNewTopicRequest
{
    // The ticked type button.
    enum TType { Page, Album, Catalogue, Collection, Article, Calendar, Intro, Group };
    TType Type = Page;

    QString edtNewTopicName;    // untrimmed
    QString FSelectedWireFrame; // the chosen model picture's file name; empty: none
    bool tabNewBlogShown = false;
    int cbxNewBlogMaxPages = 0;

    // The menu and the placement in a group.
    bool chkUpdateMenu = false;
    bool chkHideNewTopicInMenuVisible = true;
    bool chkHideNewTopicInMenu = false;
    bool pnlAddToGroupEnabled = false;
    bool chkAddToGroup = false;
    bool chkAddToGroupBeggining = true;
    // The chosen entry of cbxAddToGroup: a group topic's uid, or empty with the submenu name in
    // cbxAddToGroupText; cbxAddToGroup is -1 when no entry is chosen.
    int cbxAddToGroup = -1;
    QString cbxAddToGroupUid;
    QString cbxAddToGroupText;

    // Articles and groups.
    bool lbxTopicsArticleEnabled = false;
    QStringList lbxTopicsArticleSelectedUids; // in list order
    bool rbtArticleWithNewPages = true;
    bool rbtArticleWithExistingPages = false;
    int cbxArticlesNewPageCount = 0; // 0: 2 pages
    int cbxArticlesParagCount = 1;   // 0: 1 paragraph
    int cbxArticleNavTypeTop = 0;
    int cbxArticleNavTypeBottom = 0;

    // Pages and their pictures.
    QStringList lbxNewPagePics;
    int cbxNewTopicParags = 4; // 0: 1 paragraph
    int cbxNewTopicPanels = 0; // 0: none
    bool chkNewTopicParagLinks = true;
    bool chkNewTopicPanelLinks = true;
    bool chkNewTopicParagCentered = false;
    bool chkUseBkgVideo = false;
    bool rbtPageParallax = false;

    // Parallax backgrounds.
    bool rbtPageBkgColor = false;
    bool rbtPageBkgImg = true;
    bool rbtPageBkgVideo = false;
    QString clrBkg[5]; // clrBkg1 .. clrBkg5
    bool chkPageBkColorGradient = false;
    bool chkNoParagSlideEffect = false;
    QStringList lbxPageBkgImg;
    bool chkParagSlideEffect = true;
    int cbxPageBkgVideo = 0; // 0 "Default", 1 "Browse..."
    QString lblBkgVideoFile;
    bool chkNoNavStruc = true;
    bool chkNewTopicLocalMenuEnabled = false;
    bool chkNewTopicLocalMenu = false;

    // Albums.
    QStringList lbxNewAlbumPics;
    bool chkNewAlbumHideTitleText = false;
    bool chkNewAlbumOpenFullSizeImages = true;

    // Catalogues and collections.
    bool rbtStartEmptyCatalogue = true;
    bool rbtStartImportCatalogue = false;
    bool rbtStartCatalogueWithPics = false;
    QStringList lbxNewCataloguePics;
    bool chkNewCatalogNoText = false;

    // Calendars.
    bool rbtEmptyCal = true;
    bool rbtICSCal = false;
    QString lblICSFilename;

    // Introduction pages.
    bool chkIntroPageAgreement = true;
    bool chkIntroPageExitLink = true;

    // The object models' option pages.
    QString edtNoteTitle, mmoNoteMsg, edtNoteAuthor;
    bool chkPercent[3] = {true, true, true};
    QString edtPercentName[3], edtPercentVal[3];
    bool chkKeyFigure[3] = {true, true, true};
    QString edtKeyFigureName[3], edtKeyFigureVal[3];
    int cbxKeyfigureDesign = 0;
    bool chkPlanPrice[3] = {true, true, true};
    QString edtPlanPriceName[3], edtPlanPriceVal[3];
    QString edtChartName1, edtChartName2;
    QString clrChart1, clrChart2;
    QString edtObjEventLabel;
    QDateTime dtpObjEventTime;
    QString edtObjPollTitle, mmoObjPollChoices;
    bool chkObjTimeLineMilestone = true;
    bool chkObjTimeLineBubble = true;
    bool chkObjTimelineDateFirst = false;
    int cbxObjTimelinePanels = 3;
    int cbxObjTimelineSort = 2;
    QString cbxRatingText; // the chosen entry, "4 ½=4.5"
    QString edtRatingName, mmoRatingText;
    QString edtTableCaption;
    int updObjTableCols = 3, updObjTableRows = 3;
    bool chkObjTableResponsive = true;
    bool chkTopicsMenu = true, chkTopicsHidden = false;
    QString edtObjMedia1, edtObjMedia2, edtObjMedia3;
    QString edtMapTitle, mmoAddress, edtMapLatitude, edtMapLongitude;
    bool chkFormFirstname = true, chkFormLastname = true, chkFormEmail = true, chkFormDate = false,
         chkFormURL = false, chkFormMsg = true;
};

// What the creation asks of the topics step around it. Every member may stay empty: the
// creation then goes without (tests run it headless that way).
struct TQxTopicCreationHost
{
    // The moment of creation (dated paragraphs, timeline milestones); empty: now.
    std::function<QDateTime()> Now;
    // Refills the step's topic list, selects the topic and loads it when it is not the first
    // entry: it becomes the step's current topic.
    std::function<void(TQxTopic *topic)> ShowTopic;
    // Reloads the current topic's entry (after its content changed).
    std::function<void()> ReloadTopic;
    // One item per file at the end of the topic, as the step's picture adding does; the user may
    // stop it (fewer items).
    std::function<void(TQxTopic *topic, const QStringList &files)> AddPicturesToTopic;
    // The product import of the catalogue, in its automatic-close mode.
    std::function<void(TQxTopic *topic)> ImportCatalog;
    // The poll configuration of the paragraph editor, after a poll paragraph was made.
    std::function<void()> ConfigurePoll;
    // The menu editor, opened after creation when asked for.
    std::function<void()> EditMenu;
    // The main window's step, build and support buttons enabled; the step entered again.
    std::function<void()> EnableMainButtons;
    std::function<void()> EnterStep;
    // Where an imported single topic goes in the current group: -1 cancelled, 0 at the
    // beginning, 1 at the end, 2 outside in the menu, 3 outside and not in the menu.
    std::function<int(TQxTopic *group, const QString &caption, const QString &question)>
        AskGroupAction;
    // Shows the editing page of the step.
    std::function<void()> ShowEditingPage;
    // The topic to put back as the current one when a creation fails.
    std::function<void(TQxTopic *topic)> RestoreCurrentTopic;
};

// "Processing image n on m" in the user's language: the label of the picture loops.
QString ProcessingImageText(int n, int m);
// The long sample text of new pages, a paragraph of markup.
const QString &NewPageLongText();

// One creation of a topic from the new-topic page.
class TQxTopicCreation
{
public:
    TQxTopicCreation(TQxSite &site, const TQxNewTopicRequest &request, TQxTopicCreationHost &host,
                     TQxTopic *previousTopic, TQxTopic *parentTopicLink,
                     const QString &parentTopicLinkRef);

    // The whole creation; the new topic, or null when the input was refused or the creation
    // failed (nothing of it is left then).
    TQxTopic *Run();

    // ---- Topic creation: checks, type, placement, groups and articles, archives ----
    // The input checks, each refusal shown in its message; false leaves the site unchanged and
    // names the control to focus in FRefusedControl ("edtNewTopicName", "edtMapLatitude" or
    // "edtMapLongitude"; empty for a picture or topic list).
    bool CheckRequest();
    QString FRefusedControl;
    // The stored type of a wizard type and model name; groupType receives "portal" or "article"
    // for the group and article types, else empty.
    static QString NewTopicTypeOf(TQxNewTopicRequest::TType type, const QString &modelName,
                                  QString *groupType = nullptr);
    // Moves the last topic of the site's list into the group topic group: right after the group
    // topic (atBeginning), else right after its last member; the topic gets the group as parent.
    // False (nothing moved) when group is not in the list.
    static bool MoveLastTopicIntoGroup(TQxSite &site, TQxTopic *topic, TQxTopic *group,
                                       bool atBeginning);
    // The new topic placed in the chosen group or submenu.
    void PlaceNewTopic();
    // The new topic shown in the list, the main window's buttons enabled, its menu button set.
    void ShowNewTopic();
    void ApplyCommonSettings();
    // The content of the new topic by its type.
    void FillContent();
    // The pages or chosen topics of a new group or article, and its presentation.
    void MakeGroupOrArticle();
    // The new topic prepared and shown, or, after a failure, deleted again.
    void FinishNewTopic();
    // The editing page shown, the menu editor opened when asked for, the step entered again.
    void OpenForEditing();
    // The placeholder link FParentTopicLinkRef turned into a link to the new topic.
    void RewritePlaceholderLink();
    // The blog model: its archive imported with the chosen number of pages.
    TQxTopic *ImportBlogModel();
    // "topics/<model>.qxt" of the templates folder; empty for a name that is no plain file name.
    static QString BlogModelArchive(const QString &modelName);
    // Imports a topic archive (".qxt") at the end of the site, or into the group current when it
    // is a single topic and the host's AskGroupAction chose so; the imported topic, or null when
    // nothing was imported (no file, placement cancelled, unreadable archive).
    static TQxTopic *ImportTopicArchive(TQxSite &site, const QString &file, TQxTopic *current,
                                        TQxTopicCreationHost &host);
    // ---- end of topic creation ----

    // ---- Sample content of new pages ----
    // Page and introduction types.
    void FillNewPage();
    // ---- end of sample content of new pages ----

    // ---- Albums, catalogues, media pages, calendars ----
    // Cards, portfolios, media pages, albums and catalogues.
    void FillPictureTopic();
    // The page model "Card".
    void FillCardPage();
    void FillCalendar();
    // ---- end of albums, catalogues, media pages, calendars ----

    // The progress of a long loop: the program's job dialog (the main window disabled while it
    // lives), or a silent one without a main window. The label shows the first count, the bar
    // is advanced once and events are processed.
    static std::unique_ptr<TNKProgress> OpenProgress(int maximum, const QString &caption,
                                                     const QString &label);
    // One step of a long loop: the label shown, the bar advanced, events processed; when the
    // user pressed Cancel since the last step, stopQuestion is asked (Yes, No, Cancel) and the
    // request cleared. True when the loop must end (Yes).
    static bool ProgressStep(TNKProgress &progress, const QString &label,
                             const QString &stopQuestion);

    // The state of the creation.
    TQxSite &FSite;
    const TQxNewTopicRequest &FRequest;
    TQxTopicCreationHost &FHost;
    TQxTopic *FPreviousTopic = nullptr;
    TQxTopic *FParentTopicLink = nullptr;
    QString FParentTopicLinkRef;
    // The model name of the chosen picture ("Portfolio_2"); empty without one.
    QString FModelName;
    // "page", "album", "catalogue", "calendar" or "group"; the group type "portal" or "article".
    QString FNewTopicType;
    QString FGroupType;
    TQxTopic *FTopic = nullptr;
    bool FSuccess = false;
};
