// The page-model picker of the new-topic page: the thumbnails of the models of a topic type in a
// small page of their own, and the wizard's options set to suit the model clicked.

#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "app/uqxWebEngine.h"
#include "editor/topics/uqxPageModels.h"
#include "generator/paragraphs/uqxParaPlayers.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopicArchive.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QToolButton>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

// Ends with a slash, as callers append names such as "topic/" directly. DataDir() must end with a
// separator for the same reason.
QString ModelPicturesDir()
{
    return ProgramServices().DataDir() + u"ui/"_s;
}

} // namespace

// Sets up the thumbnail view inside crwWireFrames, which must already have a layout. A click in
// the page reaches the program as a script alert, whose text is handed to crmWireFramesJsdialog.
void TQxMainFrameTopics::CreateModelBrowser()
{
    // A loader set before the browsers exist (a test's) stays.
    if (!FLoadPageModels)
        FLoadPageModels = [this](const QString &kind) { BuildModelPage(kind, true); };
    crmWireFrames = new QWebEngineView(crwWireFrames);
    crmWireFrames->setObjectName(u"crmWireFrames"_s);
    crmWireFrames->setContextMenuPolicy(Qt::NoContextMenu);
    // The view is the page's parent and deletes it. The callback holds a QPointer, so an alert
    // arriving after this object is gone is dropped.
    crmWireFrames->setPage(new TQxAlertWebPage(
        [self = QPointer(this)](const QString &msg) {
            if (self)
                self->crmWireFramesJsdialog(msg);
        },
        crmWireFrames));
    crwWireFrames->layout()->addWidget(crmWireFrames);
}

QString TQxMainFrameTopics::ModelCaption(const QString &F)
{
    return ModelCaptionOf(F, [](const QString &word) { return _(word); });
}

// Fills the picker with the models of one kind. With load false, or before the browser exists, the
// page is composed but neither the selection nor the list of accepted names changes.
void TQxMainFrameTopics::BuildModelPage(const QString &kind, bool load)
{
    const QPalette palette = QApplication::palette();
    const QString face = palette.color(QPalette::Button).name();
    // The first three colours are all the button face and the fourth is the highlight, so the page
    // follows the application's palette.
    const TQxModelPageColors colors{face, face, face, palette.color(QPalette::Highlight).name()};
    const TQxModelPage page = MakeModelPage(kind, ModelPicturesDir(), colors,
                                            [](const QString &word) { return _(word); });
    if (!load || !crmWireFrames)
        return;
    // The old selection belongs to the page being replaced. The new names are set before the HTML
    // loads, so that a click on the new page is recognised at once.
    FSelectedWireFrame.clear();
    FWireFrameFiles = page.Files;
    // The base address lets relative picture names in the HTML resolve to the topic folder.
    crmWireFrames->setHtml(page.Html, QUrl::fromLocalFile(ModelPicturesDir() + u"topic/"_s));
}

void TQxMainFrameTopics::crmWireFramesJsdialog(const QString &message)
{
    // Only a name the page listed is a model: any other alert (a stale page, a script of a
    // picture's name) changes nothing.
    if (!FWireFrameFiles.contains(message))
        return;
    FSelectedWireFrame = message;
    // Queued, so the alert's callback returns before any widget changes. The call goes by name and
    // the method must be known to Qt's meta-object system. After two quick clicks both calls read
    // the later selection.
    QMetaObject::invokeMethod(this, "WMWireFrameJsDialog", Qt::QueuedConnection);
}

namespace {

// The entries of the article navigation lists.
constexpr int kNavNone = 0;
// These are zero-based positions in the navigation lists, not free codes: reordering the entries
// of either combo box means changing them too.
constexpr int kNavDropdown = 1;
constexpr int kNavPreviousNext = 3;

// Expects a list that starts at 1 and rises by one: a count of 5 selects index 4. A count of 0
// would give -1, which clears the selection.
void SetParagraphCount(QComboBox *combo, int count)
{
    combo->setCurrentIndex(count - 1);
}

} // namespace

void TQxMainFrameTopics::ShowBlogModel(const QString &model)
{
    pgcControlNewTopic->setCurrentWidget(tabNewBlog);
    SetModelDefaultName(_("Blog"));
    lblStartingTemplate->setText(_("Blog"));
    // Strips the colon an earlier model may have added; otherwise each click on a model with a
    // name would append another.
    Label136->setText(Label136->text().remove(u" :"_s));

    const QString folder = ProgramServices().TemplatesDir() + u"topics/"_s;
    const TQxBlogModelInfo info = ReadBlogModelInfo(folder + model + u".inf"_s, GetUILanguage());
    // Without an information file the labels keep the previous model's text, which is why the
    // description is hidden below.
    if (info.Exists) {
        if (!info.NameMarkup.isEmpty())
            Label136->setText(Label136->text() + u" :"_s);
        htmBlogTemplateInfo->SetText(info.NameMarkup + info.Description);
        lblBlogNewMaxPages2->setText(info.Content);
    }
    htmBlogTemplateInfo->setVisible(info.Exists);

    const QString archive = folder + model + u".qxt"_s;
    const bool hasArchive = QFileInfo(archive).isFile();
    if (hasArchive) {
        const int n = GetGroupedTopicsInQxt(Site(), archive);
        // An archive of 5 topics offers 2, 3, 4 and 5, with 5 selected. With one topic or none the
        // list keeps its earlier entries, though the panel still shows because the archive exists.
        if (n > 1) {
            cbxNewBlogMaxPages->clear();
            for (int i = 2; i <= n; ++i)
                cbxNewBlogMaxPages->addItem(QString::number(i));
            cbxNewBlogMaxPages->setCurrentIndex(cbxNewBlogMaxPages->count() - 1);
        }
    }
    pnlNewBlogMaxPages->setVisible(hasArchive);
}

// Proposes a name made unique within the site, or the plain name when no site is open.
void TQxMainFrameTopics::SetModelDefaultName(const QString &name)
{
    QString unique = name;
    if (TQxSite *site = Site())
        unique = site->GetUniqueTopicName(name, 0);
    {
        // The name is the wizard's, not one the user typed.
        QScopedValueRollback<bool> updating(FUpdating, true);
        // setText signals the change at once, so FUpdating must already be true here; the rollback
        // restores its former value at the end of the block.
        edtNewTopicName->setText(unique);
    }
    // Cleared after the text is set, so the proposed name does not count as the user's own.
    FNewTopicNameChanged = false;
}

void TQxMainFrameTopics::ApplyCollectionModel(const QString &model)
{
    // Reads item 0 without a test, so it may be called only when the list has entries; both uses
    // check count() first.
    const auto firstKind = [this]() { return GetMediaKind(lbxNewCataloguePics->item(0)->text()); };
    if (rbtAddCollection->isChecked()) {
        QString button = _("Add pictures");
        QString start = _("Start your catalog from pictures (1 picture = 1 page or item)");
        // 0 stands for pictures, 1 for music and 2 for videos. The numbers must agree with those
        // of GetMediaKind, since they are compared below.
        const int tag = model.startsWith(u"Videos"_s) ? 2 : model.startsWith(u"Musics"_s) ? 1 : 0;
        btnNewCatalogueAddPics->setProperty("Tag", tag);
        if (tag != 0) {
            chkNewCatalogNoText->hide();
            // In English "Videos_2" becomes "videos", and "Add pictures" turns into "Add videos".
            // The replacement relies on the translated word for pictures occurring in both
            // captions in the same form; where it does not, the caption stays.
            QString word = _(model);
            const qsizetype underscore = word.indexOf(u'_');
            if (underscore >= 0)
                word.truncate(underscore);
            word = word.toLower();
            const QString pictures = _("pictures");
            button.replace(pictures, word);
            // The remark in brackets counts pictures, so it is cut off for music and video.
            const qsizetype bracket = start.indexOf(u'(');
            if (bracket >= 0)
                start.truncate(bracket);
            start.replace(pictures, word);
        }
        btnNewCatalogueAddPics->setText(button);
        rbtStartCatalogueWithPics->setText(start);
        // Files already chosen are dropped when their kind no longer suits the model. The first
        // entry speaks for the whole list.
        if (lbxNewCataloguePics->count() > 0 && firstKind() != tag)
            lbxNewCataloguePics->clear();
    } else if (rbtAddCatalogue->isChecked()) {
        // A product catalogue starts from pictures whatever the model, so captions left by a music
        // or video collection are put back.
        btnNewCatalogueAddPics->setProperty("Tag", 0);
        btnNewCatalogueAddPics->setText(_("Add pictures"));
        rbtStartCatalogueWithPics->setText(
            _("Start a catalog from pictures (1 picture = 1 product)"));
        if (lbxNewCataloguePics->count() > 0 && firstKind() != 0)
            lbxNewCataloguePics->clear();
    }
}

// Applies the clicked model to the wizard in fixed steps: reset, settings by name, then the option
// page. Later steps overwrite earlier ones, so their order decides the outcome.
void TQxMainFrameTopics::WMWireFrameJsDialog()
{
    const QString F = FSelectedWireFrame;
    // The call comes from the event queue, and BuildModelPage may have cleared the selection since
    // the click. The combo box is missing until the new-topic page is built.
    if (F.isEmpty() || !cbxNewTopicParags)
        return;
    const QString M = ModelNameOf(F);

    // What the previous model set and this one may not.
    chkNewTopicParagLinks->setChecked(false);
    cbxNewTopicPanels->setCurrentIndex(0);
    cbxNewTopicPanels->hide();
    lblNewTopicPanels->hide();
    chkNewAlbumOpenFullSizeImages->setChecked(true);
    chkNewCatalogNoText->show();

    const bool pageType = rbtAddPage->isChecked();
    // Only page models offer centring; parallax and CV models lay out their paragraphs without
    // that choice.
    chkNewTopicParagCentered->setVisible(pageType && !M.startsWith(u"Parallax"_s) && M != u"CV"_s);
    chkNewTopicParagCentered->setChecked(M == u"Info_3"_s || M == u"Introduction_2"_s ||
                                         M == u"Introduction_4"_s || M == u"Introduction_7"_s);
    chkNewTopicParagLinks->setChecked(M.startsWith(u"Introduction"_s));
    chkHideNewTopicInMenu->setChecked(false);
    chkUseBkgVideo->setVisible(M == u"Columns"_s || M == u"Columns_3"_s);

    // Group and blog models use wizard pages of their own, so they return before the paragraph,
    // navigation and option settings below.
    if (F.startsWith(u"topic40-"_s)) {
        if (M.startsWith(u"Blog"_s)) {
            ShowBlogModel(M);
        } else {
            pgcControlNewTopic->setCurrentWidget(tabNewArticle);
            SetModelDefaultName(_("Group"));
            lblStartingTemplate->setText(_("Group"));
        }
        return;
    }

    // Brings back the panel choice that the reset above has hidden.
    const auto showPanels = [this](int index) {
        cbxNewTopicPanels->setCurrentIndex(index);
        cbxNewTopicPanels->show();
        lblNewTopicPanels->show();
    };
    // The first match wins, so exact names stand before the general "parag" test: that one gives a
    // single paragraph only to files no earlier branch has claimed.
    if (M == u"CV"_s) {
        SetParagraphCount(cbxNewTopicParags, 5);
        showPanels(3);
    } else if (M == u"Article"_s) {
        cbxArticleNavTypeTop->setCurrentIndex(kNavNone);
        cbxArticleNavTypeBottom->setCurrentIndex(kNavPreviousNext);
    } else if (M == u"Article_2"_s) {
        cbxArticleNavTypeTop->setCurrentIndex(kNavDropdown);
        cbxArticleNavTypeBottom->setCurrentIndex(kNavNone);
    } else if (M.startsWith(u"Portfolio"_s)) {
        chkNewAlbumHideTitleText->setChecked(true);
    } else if (M.startsWith(u"Card"_s)) {
        // Card models exist for other topic types as well; the album options are touched only when
        // an album is being added.
        if (rbtAddAlbum->isChecked()) {
            chkNewAlbumOpenFullSizeImages->setChecked(false);
            chkNewAlbumHideTitleText->setChecked(false);
        }
    } else if (M == u"Album"_s) {
        chkNewAlbumHideTitleText->setChecked(false);
    } else if (M == u"Slider"_s) {
        SetParagraphCount(cbxNewTopicParags, 2);
    } else if (M.startsWith(u"Parallax"_s)) {
        ApplyParallaxModel(M);
    } else if (M == u"Contact"_s) {
        SetParagraphCount(cbxNewTopicParags, 2);
    } else if (F.startsWith(u"parag"_s) || M == u"List"_s || M == u"Comments"_s) {
        SetParagraphCount(cbxNewTopicParags, 1);
    } else if (M == u"Columns"_s || M == u"FAQ"_s) {
        SetParagraphCount(cbxNewTopicParags, 4);
    } else if (M == u"Columns_2"_s || M == u"Columns_3"_s) {
        SetParagraphCount(cbxNewTopicParags, 5);
        // Overrides the centring set above, which is off for both names: Columns_2 ends up
        // centred, Columns_3 not.
        chkNewTopicParagCentered->setChecked(M == u"Columns_2"_s);
    } else if (M == u"Sidebar"_s) {
        // The row's layout puts the centring box right of the shown panel choice.
        SetParagraphCount(cbxNewTopicParags, 1);
        showPanels(1);
    } else if (M.startsWith(u"Site agreement"_s)) {
        chkHideNewTopicInMenu->setChecked(true);
        chkIntroPageAgreement->setChecked(true);
        chkIntroPageExitLink->setChecked(true);
        // "Site agreement" gets one paragraph and "Site agreement_2" gets two.
        SetParagraphCount(cbxNewTopicParags, M.contains(u"_2"_s) ? 2 : 1);
    } else if (M.startsWith(u"Site access"_s)) {
        chkHideNewTopicInMenu->setChecked(true);
        chkIntroPageAgreement->setChecked(false);
        chkIntroPageExitLink->setChecked(false);
        SetParagraphCount(cbxNewTopicParags, M.contains(u"_2"_s) ? 2 : 1);
        ChoosePageOptions(true, nullptr);
    }

    // An object model chooses its own option page, so the general choice below must not run after
    // it.
    if (pageType && ApplyObjectModel(M))
        return;
    // Parallax and site access models have already selected the parallax options; without these
    // exceptions they would be set back to normal.
    if (pageType && !M.startsWith(u"Parallax"_s) && !M.startsWith(u"Site access"_s)) {
        ChoosePageOptions(false, nullptr);
        return;
    }
    // Has an effect only while the collection or catalogue button is checked, so the parallax and
    // site access pages pass through it unchanged.
    ApplyCollectionModel(M);
}

// Sets both radio buttons and the visible option page together. A null page means the standard one
// for the chosen mode; object models pass their own.
void TQxMainFrameTopics::ChoosePageOptions(bool parallax, QWidget *optionPage)
{
    rbtPageNormal->setChecked(!parallax);
    rbtPageParallax->setChecked(parallax);
    if (!optionPage)
        optionPage = parallax ? tabPageParallaxOptions : tabPageNormalOptions;
    pgcPageOptions->setCurrentWidget(optionPage);
}

// Sets what parallax models share, then the differences by name. The count of 5 is a default:
// Parallax and Parallax_2 lower it to 3, the others keep it.
void TQxMainFrameTopics::ApplyParallaxModel(const QString &model)
{
    chkNoNavStruc->setChecked(true);
    chkNewTopicParagLinks->setChecked(true);
    ChoosePageOptions(true, nullptr);
    rbtPageBkgImg->setChecked(true);
    SetParagraphCount(cbxNewTopicParags, 5);
    if (model == u"Parallax"_s) {
        SetParagraphCount(cbxNewTopicParags, 3);
        chkNewTopicLocalMenu->setChecked(true);
    } else if (model == u"Parallax_2"_s) {
        SetParagraphCount(cbxNewTopicParags, 3);
        chkNewTopicLocalMenu->setChecked(true);
        chkPageBkColorGradient->setChecked(true);
        rbtPageBkgColor->setChecked(true);
    } else if (model == u"Parallax_3"_s) {
        chkPageBkColorGradient->setChecked(false);
        rbtPageBkgColor->setChecked(true);
    } else if (model == u"Parallax_4"_s || model == u"Parallax_5"_s) {
        chkNewTopicLocalMenu->setChecked(false);
    }
    // Comes last so that it sees the final state of the options set above.
    UpdateParallaxEnabers();
}

namespace {

// ApplyMediaModel writes this address into the help text and swaps it for the Vimeo one by plain
// replacement, so both places must use the same constant.
const QString kYouTubeHome = u"https://www.youtube.com"_s;
const QString kVimeoHome = u"https://vimeo.com"_s;

// A model name of a media object in lower case, without "HTML5": the word "video" or "audio"
// of the user's language.
QString MediaWord(const char *model)
{
    // "HTML5 Video" gives "video" in English. Lower case is needed because the help text it is
    // searched in has been lowered too.
    return _(model).remove(u"HTML5"_s).trimmed().toLower();
}

} // namespace

// Sets up the address page for the four media models. Widgets are both shown and hidden
// explicitly, since the previous model may have left them in either state.
void TQxMainFrameTopics::ApplyMediaModel(const QString &model)
{
    ChoosePageOptions(false, tabPageMediaURL);
    // The help is label markup: the caption's "&&" (a plain "&" in a button) is an ampersand.
    const QString intro = _("Copy && Paste the video link from ").replace(u"&&"_s, u"&amp;"_s);
    QString help = intro + u"<a href=\""_s + kYouTubeHome + u"\">YouTube</a>"_s;
    for (QLineEdit *edit : {edtObjMedia1, edtObjMedia2, edtObjMedia3})
        edit->clear();
    edtObjMedia1->setPlaceholderText(QString());

    const bool audio = model == u"HTML5 Audio"_s;
    const bool video = model == u"HTML5 Video"_s;
    if (audio || video) {
        if (audio) {
            // In English this gives "Copy &amp; paste the video link from internet or add your
            // video file". The word is swapped only after the parts are joined, so both places
            // come to say audio.
            help = UpperFirstChar((intro + _("Internet")).toLower().trimmed()) + u' ' + _("or") +
                   u' ' + _("add your video file");
            help.replace(MediaWord(N_("HTML5 Video")), MediaWord(N_("HTML5 Audio")));
            lblObjMedia1->setText(u"MP3"_s);
            lblObjMedia2->setText(u"OGG"_s);
        } else {
            lblObjMedia1->setText(u"MP4"_s);
            lblObjMedia2->setText(u"WebM"_s);
            lblObjMedia3->setText(u"OGV"_s);
        }
        for (QWidget *shown : std::initializer_list<QWidget *>{edtObjMedia2, lblObjMedia2})
            shown->show();
        // Only video has a third format, OGV; audio makes do with MP3 and OGG.
        for (QWidget *third : std::initializer_list<QWidget *>{edtObjMedia3, lblObjMedia3})
            third->setVisible(video);
        sbAudioH5Browse->setVisible(audio);
        htmAudioH5Info->setVisible(audio);
        sbVideoH5Browse->setVisible(video);
        htmVideoH5Info->setVisible(video);
    } else {
        const bool vimeo = model == u"Vimeo"_s;
        if (vimeo) {
            help.replace(kYouTubeHome, kVimeoHome);
            // The angle brackets restrict the search to the visible label. Adding 1 skips ">", and
            // 7 is the length of "YouTube".
            const qsizetype label = help.indexOf(u">YouTube<"_s, 0, Qt::CaseInsensitive);
            if (label >= 0)
                help.replace(label + 1, 7, u"Vimeo"_s);
        }
        edtObjMedia1->setPlaceholderText(SampleVideoAddress(vimeo, GetUILanguage()));
        for (QWidget *hidden : std::initializer_list<QWidget *>{
                 edtObjMedia2, edtObjMedia3, lblObjMedia2, lblObjMedia3, sbAudioH5Browse,
                 sbVideoH5Browse, htmAudioH5Info, htmVideoH5Info})
            hidden->hide();
    }
    htmObjMedia->SetText(help);
}

// Returns true when the model has an option page of its own, which is then already selected; false
// leaves the choice to the caller and changes nothing.
bool TQxMainFrameTopics::ApplyObjectModel(const QString &model)
{
    const struct
    {
        const char16_t *model;
        QWidget *page;
    } objectPages[] = {
        {u"Note", tabPagePostIt},
        {u"Percentage", tabPagePercentage},
        {u"Time counter", tabPageCountdown},
        {u"Plan&Price", tabPagePlanPrice},
        {u"Key figure", tabPageKeyFigure},
        {u"Timeline", tabPageTimeline},
        {u"Rating", tabPageRating},
        {u"Table", tabPageTable},
        {u"Sitemap", tabPageSiteMap},
        {u"Poll", tabPagePoll},
    };
    for (const auto &entry : objectPages) {
        // Names in the table must match exactly, so "Table_2" is not found here, while the chart
        // and contact models below also accept variants by prefix.
        if (model == QStringView(entry.model)) {
            ChoosePageOptions(false, entry.page);
            return true;
        }
    }
    if (model.startsWith(u"Chart"_s)) {
        ChoosePageOptions(false, tabPageChart);
        return true;
    }
    if (model == u"HTML5 Audio"_s || model == u"HTML5 Video"_s || model == u"YouTube"_s ||
        model == u"Vimeo"_s) {
        ApplyMediaModel(model);
        return true;
    }
    const bool contact = model.startsWith(u"Contact"_s);
    if (model == u"Google Map"_s || model == u"Form"_s || contact) {
        // Maps and forms share one page, and the two panels tell them apart: a map shows the
        // first, a form the second, a contact model both.
        ChoosePageOptions(false, tabPageMap);
        // The page's layout puts the map under the form fields when both show.
        pnlGMap->setVisible(model == u"Google Map"_s || contact);
        pnlFormFields->setVisible(model == u"Form"_s || contact);
        return true;
    }
    return false;
}
