// The creation of a topic from the new-topic page: the checks of the input, the type and the
// placement of the new topic, groups and articles, and topic archives.

#include "editor/topics/uqxTopicCreation.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKProgress.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "app/fqxDialogSME.h"
#include "editor/topics/uqxPageModels.h"
#include "generator/paragraphs/uqxParaMap.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxElementRows.h"
#include "model/uqxMainServices.h"
#include "model/uqxModelBusy.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicArchive.h"
#include "model/uqxTopicList.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace Qt::StringLiterals;

// The numbers fill the "%d" places from the left, so 3 and 12 give "Processing image 3 of 12". A
// translation with fewer places just shows fewer numbers.
QString ProcessingImageText(int n, int m)
{
    QString text = _("Processing image %d of %d");
    for (const int value : {n, m})
        if (const qsizetype at = text.indexOf(u"%d"_s); at >= 0)
            text.replace(at, 2, QString::number(value));
    return text;
}

// Filler for the paragraphs of new article pages. The string is made once and lives as long as the
// program, so the reference stays valid.
const QString &NewPageLongText()
{
    static const QString text =
        u"<p>Nunc sapien mauris, imperdiet ac pellentesque quis, facilisis non sapien. Maecenas "
        "congue vehicula mi, id luctus mi scelerisque nec. Cras viverra libero ut velit "
        "ullamcorper volutpat. Maecenas ut dolor eget ante interdum auctor quis sed nunc. Proin "
        "faucibus, mauris vitae molestie sodales, erat nisi rhoncus justo, in placerat turpis elit "
        "sed eros. \r\nMauris molestie, justo et feugiat rutrum, arcu metus dapibus quam, "
        "sollicitudin tempus tortor dolor et nibh.</p>"_s;
    return text;
}

// "The number must be between %d and %d." with its two numbers.
static QString RangeText(int low, int high)
{
    // The limits of a latitude, -90 and 90, give "The number must be between -90 and 90."
    QString text = _("The number must be between %d and %d.");
    for (const int value : {low, high}) {
        const qsizetype at = text.indexOf("%d"_L1);
        if (at >= 0)
            text.replace(at, 2, QString::number(value));
    }
    return text;
}

static bool StartsWithAny(const QString &text, std::initializer_list<QStringView> beginnings)
{
    for (const QStringView beginning : beginnings)
        if (text.startsWith(beginning))
            return true;
    return false;
}

TQxTopicCreation::TQxTopicCreation(TQxSite &site, const TQxNewTopicRequest &request,
                                   TQxTopicCreationHost &host, TQxTopic *previousTopic,
                                   TQxTopic *parentTopicLink, const QString &parentTopicLinkRef)
    : FSite(site)
    , FRequest(request)
    , FHost(host)
    , FPreviousTopic(previousTopic)
    , FParentTopicLink(parentTopicLink)
    , FParentTopicLinkRef(parentTopicLinkRef)
{}

// The model name is read first because both CheckRequest and NewTopicTypeOf depend on it. A
// refused request returns before the site is touched. A blog model then takes its own way through
// ImportBlogModel; any other topic is added, placed, set up and filled, in that order, and
// FinishNewTopic closes the work. The result is null when no topic came out of it.
TQxTopic *TQxTopicCreation::Run()
{
    FModelName = ModelNameOf(FRequest.FSelectedWireFrame);
    if (!CheckRequest())
        return nullptr;
    FNewTopicType = NewTopicTypeOf(FRequest.Type, FModelName, &FGroupType);
    FSuccess = true;
    if (FRequest.tabNewBlogShown)
        return ImportBlogModel();

    const TNKWaitCursor wait;
    LogEvent(u"Topic, create : "_s + FNewTopicType);
    try {
        const bool catalogue = FRequest.Type == TQxNewTopicRequest::Catalogue;
        FTopic = FSite.AddTopic(FNewTopicType, FRequest.edtNewTopicName, FRequest.edtNewTopicName,
                                catalogue, !FRequest.chkAddToGroup && !FRequest.chkUpdateMenu);
        if (!FTopic) {
            LogEvent(u"Topic, create aborted : "_s + FNewTopicType);
            // FinishNewTopic chooses between opening the topic and taking it back by this flag.
            FSuccess = false;
            FinishNewTopic();
            return nullptr;
        }
        // The topic gets its place in the menu before ApplyCommonSettings has the host show it.
        PlaceNewTopic();
        ApplyCommonSettings();
        FillContent();
    } catch (...) {
        // Whatever was reached stays consistent: a failed topic is taken out again.
        FinishNewTopic();
        throw;
    }
    FinishNewTopic();
    return FSuccess ? FTopic : nullptr;
}

// Stops at the first input that fails, tells the user, and leaves in FRefusedControl the name of
// the field to correct; it is empty when the fault lies in a list and not in one field. Nothing in
// the site is changed here.
bool TQxTopicCreation::CheckRequest()
{
    using T = TQxNewTopicRequest;
    const auto refuse = [this](const QString &message, const QString &control) {
        FRefusedControl = control;
        qxMessageDlg(message, mtInformation, TQxMsgDlgButtons::OK);
        return false;
    };
    const T::TType type = FRequest.Type;
    if (type == T::Album && FRequest.lbxNewAlbumPics.isEmpty())
        return refuse(_("Please add at least one picture to start your album"), QString());
    if ((type == T::Catalogue || type == T::Collection) && FRequest.rbtStartCatalogueWithPics &&
        FRequest.lbxNewCataloguePics.isEmpty())
        return refuse(_("Please add at least one picture to start your catalog"), QString());
    // The number of chosen topics matters only while their list is enabled, and a blog model needs
    // no choice at all.
    if (!FRequest.tabNewBlogShown && (type == T::Article || type == T::Group) &&
        FRequest.lbxTopicsArticleEnabled && FRequest.lbxTopicsArticleSelectedUids.size() < 2)
        return refuse(type == T::Article
                          ? _("You need to select at least 2 topics to create an article")
                          : _("You need to select at least 2 topics to create a group"),
                      QString());
    const QString name = FRequest.edtNewTopicName.trimmed();
    if (name.isEmpty())
        return refuse(_("Please enter a menu name for your new topic"), u"edtNewTopicName"_s);
    if (FSite.FTopicList) {
        // Letter case is ignored, so "home" is refused when the menu has "Home".
        const QString lowered = name.toLower();
        for (const TQxTopic *topic : FSite.FTopicList->Topics())
            if (topic->TopicName().toLower() == lowered)
                return refuse(
                    _("This name already exists in your menu, please choose a different one"),
                    u"edtNewTopicName"_s);
    }
    if (FModelName == "Google Map"_L1 || FModelName.startsWith("Contact"_L1)) {
        // IsValidLatLong takes a pair, so each value is tested beside a partner that is in range.
        // A latitude of "95" is tested as "95,10.1" and a longitude of "200" as "10.1,200", which
        // lets the message name the wrong one with its own limits.
        const struct
        {
            QString value;
            const char *caption;
            int limit;
            QString control;
        } coordinates[] = {
            {FRequest.edtMapLatitude + u",10.1"_s, "Latitude", 90, u"edtMapLatitude"_s},
            {u"10.1,"_s + FRequest.edtMapLongitude, "Longitude", 180, u"edtMapLongitude"_s},
        };
        for (const auto &c : coordinates) {
            if (IsValidLatLong(c.value))
                continue;
            FRefusedControl = c.control;
            qxMessageDlg(u"<b>"_s + FormatText(_("%s is not valid"), _(c.caption)) + u"</b><br>"_s +
                             RangeText(-c.limit, c.limit),
                         mtError, TQxMsgDlgButtons::OK);
            return false;
        }
    }
    return true;
}

// The kind asked for does not settle the type alone; the start of the model name can turn it into
// a plain page. An album with the model "Card_2" becomes "page", with any name not starting with
// "Portfolio" or "Card" it becomes "album". Groups and articles share the type "group" and differ
// by groupType, which may be null and is emptied for the other kinds.
QString TQxTopicCreation::NewTopicTypeOf(TQxNewTopicRequest::TType type, const QString &modelName,
                                         QString *groupType)
{
    using T = TQxNewTopicRequest;
    if (groupType)
        *groupType = type == T::Group ? u"portal"_s : type == T::Article ? u"article"_s : QString();
    switch (type) {
    case T::Album:
        return StartsWithAny(modelName, {u"Portfolio", u"Card"}) ? u"page"_s : u"album"_s;
    case T::Collection:
        if (StartsWithAny(modelName, {u"Videos", u"Musics", u"Card"}))
            return u"page"_s;
        return u"catalogue"_s;
    case T::Catalogue:
        return u"catalogue"_s;
    case T::Calendar:
        return modelName.startsWith("Calendar"_L1) ? u"calendar"_s : u"page"_s;
    case T::Group:
    case T::Article:
        return u"group"_s;
    case T::Page:
    case T::Intro:
        break;
    }
    return u"page"_s;
}

// Expects the topic behind the group's members, as a topic added last is, because it is only ever
// moved up. It does not rebuild the list's index; PlaceNewTopic and ImportTopicArchive do that
// afterwards. False means that nothing was changed.
bool TQxTopicCreation::MoveLastTopicIntoGroup(TQxSite &site, TQxTopic *topic, TQxTopic *group,
                                              bool atBeginning)
{
    if (!site.FTopicList || !topic || !group)
        return false;
    TQxTopicList &list = *site.FTopicList;
    const int groupAt = list.GetTopicIndex(group);
    int at = list.GetTopicIndex(topic);
    if (groupAt < 0 || at < 0 || at == groupAt)
        return false;
    const QString uid = group->GetTopicUID();
    // A group's members follow it in the menu: the first place after the group topic, or the
    // place after the last member (the group topic itself when it has none yet).
    int target = groupAt + 1;
    if (!atBeginning)
        for (int c = groupAt + 1; c < list.Count(); ++c)
            if (c != at && list.Topic(c)->ParentTopicUID() == uid)
                target = c < at ? c + 1 : c;
    // Swapping neighbours step by step keeps the order of the topics passed. One swap with the
    // target would throw the topic standing there to the far end.
    while (at > target) {
        list.Exchange(at - 1, at);
        --at;
    }
    topic->SetParentTopicUID(uid);
    return true;
}

// The chosen entry is either a group topic, known by its UID, or a submenu, known only by its
// text. The first makes the new topic a member of the group; the second just gives it the
// submenu's name.
void TQxTopicCreation::PlaceNewTopic()
{
    if (!FRequest.pnlAddToGroupEnabled || !FRequest.chkAddToGroup || FRequest.cbxAddToGroup < 0 ||
        !FSite.FTopicList)
        return;
    TQxTopicList &list = *FSite.FTopicList;
    if (!FRequest.cbxAddToGroupUid.isEmpty()) {
        MoveLastTopicIntoGroup(FSite, FTopic, FSite.GetTopicFromUID(FRequest.cbxAddToGroupUid),
                               FRequest.chkAddToGroupBeggining);
    } else if (!FRequest.cbxAddToGroupText.isEmpty()) {
        const QString submenu = FRequest.cbxAddToGroupText;
        FTopic->SetTopicGroupName(submenu);
        if (FRequest.chkAddToGroupBeggining) {
            int at = list.GetTopicIndex(FTopic);
            // The search ends before the new topic, which already bears the submenu's name and
            // would otherwise find itself. With A, B, C and the new topic, where B and C are in
            // the submenu, the new one moves from 3 to 1, in front of B.
            for (int e = 0; e < at; ++e) {
                if (list.Topic(e)->TopicGroupName() != submenu)
                    continue;
                while (at > e) {
                    list.Exchange(at - 1, at);
                    --at;
                }
                break;
            }
        }
    }
    list.RebuildIndex();
}

// Shared by new topics and imported blog models. The host's functions are optional, so each is
// tested before its call.
void TQxTopicCreation::ShowNewTopic()
{
    if (FHost.ShowTopic)
        FHost.ShowTopic(FTopic);
    if (FHost.EnableMainButtons)
        FHost.EnableMainButtons();
    FSite.SetModified(true);
    // The check box counts only if the user could see it; otherwise the topic keeps the setting it
    // came with.
    if (FRequest.chkHideNewTopicInMenuVisible)
        FTopic->SetHideMenuButton(FRequest.chkHideNewTopicInMenu);
}

void TQxTopicCreation::ApplyCommonSettings()
{
    // Set before ShowNewTopic, so the host's first display of the album already follows it.
    if (FNewTopicType == "album"_L1 && FRequest.chkNewAlbumHideTitleText)
        FTopic->SetHideImageTextTitle(true);
    ShowNewTopic();
    if (FModelName == "Group_2"_L1)
        FTopic->SetCompactLayout(7);
    else if (FModelName == "Catalog_3"_L1)
        FTopic->SetCompactLayout(6);
}

void TQxTopicCreation::FillContent()
{
    using T = TQxNewTopicRequest;
    const T::TType type = FRequest.Type;
    // The order of the tests matters: the page model "Card" has to be caught before the general
    // page branch, which would send it to FillNewPage. That test wants the exact name, so a page
    // with "Card_2" does go to FillNewPage.
    if (type == T::Article || type == T::Group)
        MakeGroupOrArticle();
    else if (((type == T::Album || type == T::Collection) && FModelName.startsWith("Card"_L1)) ||
             (type == T::Album && FModelName.startsWith("Portfolio"_L1)) ||
             (type == T::Collection && StartsWithAny(FModelName, {u"Videos", u"Musics"})))
        FillPictureTopic();
    else if (type == T::Page && FModelName == "Card"_L1)
        FillCardPage();
    else if (type == T::Page || type == T::Intro)
        FillNewPage();
    else if (type == T::Album || type == T::Catalogue || type == T::Collection)
        FillPictureTopic();
    else if (type == T::Calendar)
        FillCalendar();
}

// Gives the new group topic its members, either pages made here or topics the user chose. A member
// is bound by its parent UID, and the index is rebuilt once after the moves and before the host
// reloads the topic.
void TQxTopicCreation::MakeGroupOrArticle()
{
    if (!FSite.FTopicList)
        return;
    TQxTopicList &list = *FSite.FTopicList;
    const QString groupUid = FTopic->GetTopicUID();
    const bool article = FRequest.Type == TQxNewTopicRequest::Article;
    {
        const TQxModelBusy busy;
        if (article && FRequest.rbtArticleWithNewPages) {
            // The combo box counts from 0 and its first entry stands for two pages: index 0 gives
            // 2 and index 7 gives 9. Without a choice, -1 gives 1, which is raised to 2.
            const int pages = std::clamp(FRequest.cbxArticlesNewPageCount + 2, 2, 9);
            // These come on top of the paragraph the page already has, so a page ends up with one
            // to five.
            const int copies = std::clamp(FRequest.cbxArticlesParagCount, 0, 4);
            for (int k = 1; k <= pages; ++k) {
                const QString name = FSite.GetUniqueTopicName(_("Page"), k);
                const QString title = _("Article") + u' ' + name.toLower();
                TQxTopic *page = FSite.AddTopic(u"page"_s, name, title, false, true);
                if (!page)
                    continue;
                // Bound before its content is looked at, so a page without a paragraph to fill
                // still belongs to the article.
                page->SetParentTopicUID(groupUid);
                const TXMLTags items = page->Item_GetAllItems();
                TXMLTag *first = items.isEmpty() ? nullptr : page->Item_GetFirstBrickVal(items[0]);
                if (!first)
                    continue;
                // The text goes in before the copies are made, so that they carry it too.
                QxSettings::Set(*page, first, QxElementRows::kRowPara_Text, NewPageLongText());
                for (int i = 0; i < copies; ++i)
                    page->BrickVal_Duplicate(first, u"bottom"_s);
            }
        } else {
            for (const QString &uid : FRequest.lbxTopicsArticleSelectedUids) {
                TQxTopic *member = FSite.GetTopicFromUID(uid);
                // A UID that no longer leads to a topic is passed over, and the group must not
                // become its own parent.
                if (!member || member == FTopic)
                    continue;
                member->SetParentTopicUID(groupUid);
                member->SetHideMenuButton(false);
                // Each chosen topic moves to the end of the list in turn, so the members end up
                // behind the group in the order of the selection. From A, B, C, G with B and A
                // chosen, the list becomes C, G, B, A.
                for (int at = list.GetTopicIndex(member); at >= 0 && at < list.Count() - 1; ++at)
                    list.Exchange(at, at + 1);
            }
        }
    }
    FTopic->SetTopicGroupType(FGroupType);
    if (article) {
        // The position in the array is the index in the combo box, so the two orders must agree.
        // An index outside 0 to 3, such as -1 for no choice, leaves the topic's setting alone.
        static const QString navTypes[] = {u"none"_s, u"combo"_s, u"summary"_s, u"prevnext"_s};
        if (FRequest.cbxArticleNavTypeTop >= 0 && FRequest.cbxArticleNavTypeTop < 4)
            FTopic->SetArticleNavTypeTop(navTypes[FRequest.cbxArticleNavTypeTop]);
        if (FRequest.cbxArticleNavTypeBottom >= 0 && FRequest.cbxArticleNavTypeBottom < 4)
            FTopic->SetArticleNavTypeBottom(navTypes[FRequest.cbxArticleNavTypeBottom]);
    }
    list.RebuildIndex();
    if (FHost.ReloadTopic)
        FHost.ReloadTopic();
}

// Last step for a topic that was made or imported. Where the menu is to be edited, the topic is
// shown again afterwards, and EnterStep comes at the very end.
void TQxTopicCreation::OpenForEditing()
{
    if (FHost.ShowEditingPage)
        FHost.ShowEditingPage();
    if (FRequest.chkUpdateMenu && FHost.EditMenu) {
        FHost.EditMenu();
        if (FHost.ShowTopic)
            FHost.ShowTopic(FTopic);
    }
    if (FHost.EnterStep)
        FHost.EnterStep();
}

// Ends the work in one of two ways, chosen by FSuccess and FTopic: the finished topic is marked as
// changed, linked and opened, or the half-made one is removed and the former topic restored. When
// AddTopic gave no topic, there is nothing to undo.
void TQxTopicCreation::FinishNewTopic()
{
    if (FSuccess && FTopic) {
        int paragraphs = 0;
        // The paragraphs of the topic's items are added up to give the progress its range: items
        // with 2 and 3 paragraphs give 5.
        for (TXMLTag *item : FTopic->Item_GetAllItems())
            paragraphs += int(TQxTopic::Item_ReadBrickVals(item).size());
        {
            const TQxModelBusy busy;
            std::unique_ptr<TNKProgress> progress =
                OpenProgress(paragraphs, _("Preparing..."), _("Preparing..."));
            progress->SetPosition(0);
            progress->SetText(_("Initializing New Topic ") + u'\'' + FTopic->TopicName() +
                              u"'..."_s);
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            FTopic->SetModified(true);
        }
        // The link is written before the editing page opens, and outside the block above, so the
        // busy guard and the progress have ended.
        RewritePlaceholderLink();
        OpenForEditing();
        return;
    }
    if (!FTopic)
        return;
    // The half-made topic goes, not whatever the step shows: the step may not have reached it.
    FSite.RemoveTopic(FTopic);
    // Cleared before the host is called, so that nothing can reach the removed topic through this
    // object.
    FTopic = nullptr;
    if (FHost.RestoreCurrentTopic)
        FHost.RestoreCurrentTopic(FPreviousTopic);
}

// Puts the new topic's address where the linking topic or the site's footer still holds the
// placeholder address. The two fields are copied and cleared first, so a second call changes
// nothing.
void TQxTopicCreation::RewritePlaceholderLink()
{
    TQxTopic *linking = FParentTopicLink;
    const QString ref = FParentTopicLinkRef;
    FParentTopicLink = nullptr;
    FParentTopicLinkRef.clear();
    // An empty address would be found in every text.
    if (!linking || ref.isEmpty() || !FTopic)
        return;
    const QString link = u"TOPIC_UID_"_s + FTopic->GetTopicUID();
    const QString maker = MakerHomeAddress();
    const struct
    {
        QString query;
        QString sections;
    } footers[] = {
        {u"/?footerfat_s"_s, u"site.themedata.footer_fat.sections.section"_s},
        {u"/?foot-sec"_s, u"site.themedata.footer_small.sections.section"_s},
    };
    for (const auto &footer : footers) {
        const QString beginning = maker + footer.query;
        if (!ref.startsWith(beginning))
            continue;
        // The section number is what stands between the query and the next "-": "/?foot-sec3-x"
        // behind the maker's address gives "3" and leads to the tag ending in
        // "footer_small.sections.section3". Just one digit from 1 to 9 is accepted.
        const QString number = ref.mid(beginning.size()).section(u'-', 0, 0);
        if (number.size() != 1 || number.at(0) < u'1' || number.at(0) > u'9' || !FSite.FXMLData)
            return;
        TXMLTag *section = FSite.FXMLData->FindTag(footer.sections + number);
        const QString text = FSite.ReadLocString(section, u"text"_s, QString());
        if (section && !text.isEmpty()) {
            FSite.WriteLocString(section, u"text"_s, QString(text).replace(ref, link));
            FSite.SetModified(true);
        }
        // An address of the footer belongs to no paragraph, so the search below is left out even
        // when the section has no text.
        return;
    }
    for (TXMLTag *item : linking->Item_GetAllItems()) {
        for (TXMLTag *brick : linking->Item_GetBrickVals(item)) {
            const QString text = QxSettings::Get(*linking, brick, QxElementRows::kRowPara_Text);
            if (!text.contains(ref))
                continue;
            QxSettings::Set(*linking, brick, QxElementRows::kRowPara_Text,
                            QString(text).replace(ref, link));
            // Leaves the inner loop only: in each item the first paragraph with the address is
            // changed, with each occurrence in its text, and then the next item is searched.
            break;
        }
    }
}

// The name becomes part of a path, so one with a slash, a backslash or a leading dot is turned
// down; it could lead out of the models' folder. "Blog" gives "topics/Blog.qxt" below the
// templates folder. The empty result makes ImportBlogModel report that the model cannot be read.
QString TQxTopicCreation::BlogModelArchive(const QString &modelName)
{
    if (modelName.isEmpty() || modelName.contains(u'/') || modelName.contains(u'\\') ||
        modelName.startsWith(u'.'))
        return QString();
    return ProgramServices().TemplatesDir() + u"topics/"_s + modelName + u".qxt"_s;
}

// The topic comes out of an archive with its content, so AddTopic and FillContent have no part in
// it. On failure no topic exists, and the message is enough.
TQxTopic *TQxTopicCreation::ImportBlogModel()
{
    const QString archive = BlogModelArchive(FModelName);
    {
        // The block ends the wait cursor and the busy guard before a message box or the host's
        // pages can appear.
        const TNKWaitCursor wait;
        const TQxModelBusy busy;
        // The combo box starts at two pages: index 0 gives 2, index 3 gives 5, and no choice (-1)
        // counts as index 0.
        if (!archive.isEmpty() && QFileInfo(archive).isFile())
            FTopic = Import_Topic(&FSite, archive, std::max(FRequest.cbxNewBlogMaxPages, 0) + 2);
    }
    if (!FTopic) {
        FSuccess = false;
        // The model's own name tells which of the blog models is missing.
        qxMessageDlg(FormatText(_("Error: the blog model \"%s\" cannot be read."), FModelName),
                     mtError, TQxMsgDlgButtons::OK);
        return nullptr;
    }
    ShowNewTopic();
    OpenForEditing();
    return FTopic;
}

// Brings a topic archive into the site and, when the current topic is a group, asks first where it
// should go. The question comes before the import, so giving up leaves the site as it was. Null
// means cancelled, no such file, or an archive that gave no topic.
TQxTopic *TQxTopicCreation::ImportTopicArchive(TQxSite &site, const QString &file,
                                               TQxTopic *current, TQxTopicCreationHost &host)
{
    if (file.isEmpty() || !QFileInfo(file).isFile() || !site.FTopicList)
        return nullptr;
    // The values of action: 0 puts the topic at the beginning of the group, 1 at its end, 2 leaves
    // it outside, 3 hides its menu button. The initial -1 means that nothing was asked and acts
    // like 2.
    int action = -1;
    if (current && current->GetType() == "group"_L1) {
        if (GetGroupedTopicsInQxt(&site, file) != 0) {
            // A group does not go into a group.
            action = 2;
        } else if (host.AskGroupAction) {
            // The caption is made from a phrase that is already translated, by exchanging the word
            // for "Add". A translation that does not contain that word keeps the phrase as it is.
            const QString caption = _("Add a new topic").replace(_("Add"), _("Import"));
            action = host.AskGroupAction(current, caption,
                                         _("Where do you want to import this topic ?"));
            if (action < 0)
                return nullptr;
        }
    }
    TQxTopic *imported = nullptr;
    {
        const TNKWaitCursor wait;
        const TQxModelBusy busy;
        imported = Import_Topic(&site, file, -1);
    }
    if (!imported)
        return nullptr;
    switch (action) {
    case 0:
    case 1:
        MoveLastTopicIntoGroup(site, imported, current, action == 0);
        break;
    case 3:
        imported->SetHideMenuButton(true);
        break;
    default:
        break;
    }
    // The order in the menu may have changed, so the index is rebuilt before the host shows the
    // topic.
    site.FTopicList->RebuildIndex();
    site.SetModified(true);
    if (host.ShowTopic)
        host.ShowTopic(imported);
    return imported;
}

// The result is never null: when the main services offer no progress window, a silent one takes
// its place, and callers need no test. The first step and the handling of events let the window
// appear before the work starts.
std::unique_ptr<TNKProgress> TQxTopicCreation::OpenProgress(int maximum, const QString &caption,
                                                            const QString &label)
{
    std::unique_ptr<TNKProgress> progress = QxMainServices().OpenJobProgress(caption, QString());
    if (!progress)
        progress = std::make_unique<TNKSilentProgress>();
    progress->SetRange(0, maximum);
    progress->SetText(label);
    progress->Step();
    QCoreApplication::processEvents();
    return progress;
}

// True only when the user has cancelled and then confirmed it with Yes; the caller has to stop the
// work itself.
bool TQxTopicCreation::ProgressStep(TNKProgress &progress, const QString &label,
                                    const QString &stopQuestion)
{
    progress.SetText(label);
    progress.Step();
    // Handles a waiting click on the cancel button, so that the test below sees it in this same
    // step.
    QCoreApplication::processEvents();
    if (!progress.HasCancelled())
        return false;
    const bool stop =
        qxMessageDlg(stopQuestion, mtInformation, TQxMsgDlgButtons::YesNoCancel) == mrYes;
    // Reset whatever the answer was; after a No, the next step would otherwise ask the same
    // question again.
    progress.ResetCancelled();
    return stop;
}
