// The sample content of new pages and introduction pages: the chosen page model turned into
// paragraphs with sample titles, texts, pictures and objects.

#include "editor/topics/uqxTopicCreation.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKProgress.h"
#include "SharedUni/sNKXML.h"
#include "editor/topics/uqxVideoFrame.h"
#include "generator/paragraphs/uqxParaChart.h"
#include "generator/paragraphs/uqxParaFormPreset.h"
#include "generator/paragraphs/uqxParaMap.h"
#include "generator/paragraphs/uqxParaPlanPrice.h"
#include "generator/paragraphs/uqxParaPlayers.h"
#include "generator/paragraphs/uqxParaRatings.h"
#include "generator/paragraphs/uqxParaTimeline.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxDirectories.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "theme/uqxTheme.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace {

// Fills a new page from the request: the topic's first paragraph is copied until there are enough,
// and the model name then decides the picture, title, object and text of the paragraphs.
// FillNewPage builds one filler and calls Run, which counts the copies, sets the local menu, makes
// the copies, fills them in order and adds the panels last. A CV page has its own texts and skips
// the general filling. The steps share the item, the copy count D and the picture progress with
// its stop flag. Their order matters, because later steps overwrite layout, full height and menu
// settings written by earlier ones.
const QString kShort =
    u"<p>Nunc sapien mauris, imperdiet ac pellentesque quis, facilisis non sapien. Maecenas "
    "congue vehicula mi, id luctus mi scelerisque nec. Cras viverra libero ut velit ullamcorper "
    "volutpat.</p>"_s;
// A list cannot stand inside a paragraph: the browser would close the paragraph before it and
// leave an empty one after it.
const QString kList =
    u"<ul><li>Nunc sapien mauris, imperdiet ac pellentesque quis, facilisis non sapien</li>"
    "<li>Maecenas congue vehicula mi, id luctus mi scelerisque nec</li><li>Cras viverra libero "
    "ut velit ullamcorper volutpat</li><li>Maecenas ut dolor eget ante interdum auctor quis sed "
    "nunc</li><li>Proin faucibus, mauris vitae molestie sodales, erat nisi rhoncus justo, in "
    "placerat turpis elit sed eros</li><li>Mauris molestie, justo et feugiat rutrum, arcu metus "
    "dapibus quam, sollicitudin tempus tortor dolor et nibh.</li></ul>"_s;
// Closed like the others: an open paragraph would swallow whatever the page puts after it.
const QString kPlain =
    u"<p>Nunc sapien mauris, imperdiet ac pellentesque quis, facilisis non sapien. Maecenas "
    "congue vehicula mi, id luctus mi scelerisque nec. Cras viverra libero ut velit ullamcorper "
    "volutpat. Maecenas ut dolor eget ante interdum auctor quis sed nunc. Proin faucibus, mauris "
    "vitae molestie sodales, erat nisi rhoncus justo, in placerat turpis elit sed eros. </p>"_s;

// Where the exit button of an introduction page leads: any public site away from this one.
const QString kExitAddress = u"https://www.wikipedia.org/"_s;

// A marker and not a readable text. It goes into the paragraph text unchanged, so it has to keep
// exactly this spelling wherever an agreement is placed.
const QString kAgreement = u"%QX-SITE-AGREEMENT%"_s;

// Joins the path without looking at the disk; callers that need a real file go through
// ExistingTemplatePicture.
QString TemplatePicture(const QString &name)
{
    return ProgramServices().TemplatesDir() + u"images/"_s + name;
}

// The template file when the program has it, else empty: the sample goes without it.
QString ExistingTemplatePicture(const QString &name)
{
    const QString path = TemplatePicture(name);
    return QFileInfo(path).isFile() ? path : QString();
}

// The label is translated, while the address is fixed and does not depend on the site.
QString ExitButton()
{
    return u"<a class=\"btn\" href=\""_s + kExitAddress + u"\">"_s + _("Exit") + u"</a>"_s;
}

// The link names the home page by its uid behind the prefix TOPIC_UID_ instead of by a file name.
// A site without a home page yields the bare prefix, so the null test here is needed.
QString EnterButton(TQxSite &site)
{
    const TQxTopic *home = site.GetHomePage();
    return u"<a class=\"btn btn-primary\" href=\"TOPIC_UID_"_s +
           (home ? home->GetTopicUID() : QString()) + u"\">"_s + _("Enter") + u"</a>"_s;
}

// The "More" button of a paragraph: a placeholder link that a new topic can take over later.
QString MoreLink(const QString &query, int n, const QString &align)
{
    // The align text goes straight behind "<p", so it must be empty or start with a space. With
    // the query "topic-p" and n = 2 the link ends in "/?topic-p2".
    return u"<p"_s + align + u"><a class=\"btn\" href=\""_s + MakerHomeAddress() + u"/?"_s + query +
           QString::number(n) + u"\">"_s + _("More...") + u"</a></p>"_s;
}

// A caption typed by the user, shown as text in the table's caption.
QString CaptionText(const QString &text)
{
    QString out = text;
    // The ampersand has to come first, otherwise the "&" of a fresh "&lt;" would be escaped again
    // into "&amp;lt;".
    out.replace(u'&', u"&amp;"_s).replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s);
    // Pairs of carriage return and line feed are joined before single carriage returns are turned,
    // so one Windows line end gives one break and not two. "A&B", line end, "C" becomes
    // "A&amp;B<br>C".
    out.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').replace(u'\n', u"<br>"_s);
    return out;
}

// The rating value of a list entry "4 ½=4.5": the part after the last "=".
QString ListValue(const QString &entry)
{
    // The last "=" counts, so a label may contain one itself. An entry without "=" is taken whole
    // as the value.
    const qsizetype at = entry.lastIndexOf(u'=');
    return at < 0 ? entry : entry.mid(at + 1);
}

// Turns a typed HTML colour into the number that the chart sample expects; a text that yields
// clNone falls back to the sample.
TColor ChartColor(const QString &text)
{
    const TColor color = HTMLToColor(text);
    // 1 keeps the sample's own colour.
    return color == clNone ? TColor(1) : color;
}

// The state of one filling: the new topic, its first item, its paragraph count and the options.
class TQxNewPageFiller
{
public:
    // Takes references into the creation object, so the filler must not outlive it. FTopic is
    // dereferenced here at once, which is why FillNewPage tests it before building a filler.
    explicit TQxNewPageFiller(TQxTopicCreation &c)
        : C(c)
        , R(c.FRequest)
        , T(*c.FTopic)
        , Model(c.FModelName)
    {}

    void Run();

private:
    // The kind K comes from the row, so a value has to fit the type of its setting. The topic is
    // passed along with the tag, which may be a paragraph or a tag below it, such as a poll or a
    // rating.
    template <QxSettings::TKind K>
    void Set(TXMLTag *p, const QxSettings::TRow<K> &row, QxSettings::TArg<K> value)
    {
        QxSettings::Set(T, p, row, value);
    }
    // The value goes, so that the paragraph reads the row's default again.
    template <QxSettings::TKind K>
    void Remove(TXMLTag *p, const QxSettings::TRow<K> &row)
    {
        QxSettings::Clear(*T.FParentSite, p, row);
    }
    void SetTitle(TXMLTag *p, const QString &title) { Set(p, kRowPara_Title, title); }
    void SetText(TXMLTag *p, const QString &text) { Set(p, kRowPara_Text, text); }
    // Counts from 0 inside and from 1 on the page: e = 0 gives "Paragraph 1".
    QString ParagraphTitle(int e) const { return _("Paragraph") + u' ' + QString::number(e + 1); }
    // Asks for the type of the request, not for the model. A model whose name starts with
    // "Introduction" is tested separately in FillParagraph, and the two need not agree.
    bool IsIntro() const { return R.Type == TQxNewTopicRequest::Intro; }
    bool IsPage() const { return R.Type == TQxNewTopicRequest::Page; }
    QList<TXMLTag *> Paragraphs();
    // A media uid of a file, or empty when the file is missing or cannot be taken in.
    QString AddMedia(const QString &file);
    void SetPicture(TXMLTag *p, int picNum, const QString &file);
    // A background video with its still picture (both of the media library) on a paragraph.
    void SetBackgroundVideo(TXMLTag *p, const QString &video, const QString &still);
    bool SetTemplateBackgroundVideo(TXMLTag *p);
    // Shows the progress of the picture of paragraph e before it is taken in; false once the
    // user chose to stop adding pictures.
    bool StepPictures(int e);

    void LocalMenu();
    void FillParagraph(TXMLTag *p, TXMLTag *first, int e);
    void ObjectOrTitle(TXMLTag *p, int e);
    void Poll(TXMLTag *p);
    void Timeline(TXMLTag *p);
    void MediaField(TXMLTag *p, const QString &field,
                    const QxSettings::TRow<QxSettings::TKind::String> &muidRow,
                    const QxSettings::TRow<QxSettings::TKind::String> &srcRow);
    void ParallaxBackground(TXMLTag *p, int e);
    void CV();
    void Parallax5();
    void Introduction();
    void Panels();

    // The creation object gives access to the site, the host callbacks and the success flag that
    // Run clears on failure.
    TQxTopicCreation &C;
    const TQxNewTopicRequest &R;
    TQxTopic &T;
    const QString Model;
    // The topic's first item, null until Run has found it. Paragraphs and Panels depend on it.
    TXMLTag *Item = nullptr;
    // The number of copies made of the first paragraph, so the page has D + 1 paragraphs and the
    // last one has index D. Parallax5 and Introduction add more afterwards without changing D.
    int D = 0;
    bool Parallax = false;
    // Open only while pictures chosen by the user are taken in; null means that there is nothing
    // to show and nothing to ask.
    std::unique_ptr<TNKProgress> Progress;
    // Stays set once the user has chosen to stop, so the question is not asked again for the
    // paragraphs that follow.
    bool PicturesStopped = false;
    int PicturesDone = 0;
};

// Walks the item's paragraphs from the first to the last and returns a snapshot. After a paragraph
// was added or exchanged the list has to be fetched again, as Parallax5 does on each pass.
QList<TXMLTag *> TQxNewPageFiller::Paragraphs()
{
    QList<TXMLTag *> list;
    for (TXMLTag *p = T.Item_GetFirstBrickVal(Item); p; p = T.BrickVal_GetNext(p))
        list.append(p);
    return list;
}

QString TQxNewPageFiller::AddMedia(const QString &file)
{
    TQxMediaLib *media = T.MediaLib();
    if (!media || file.isEmpty() || !QFileInfo(file).isFile())
        return QString();
    // A sample file that cannot be imported must not end the whole filling: a runtime_error is
    // logged and the caller gets an empty uid. Other exceptions pass through.
    try {
        return media->AddMedia(file, QString(), QString(), QString(), QString(), 0);
    } catch (const std::runtime_error &error) {
        qWarning("Sample media not imported: %s", error.what());
        return QString();
    }
}

// Puts a file into picture slot picNum of a paragraph. An empty name or a missing file returns
// quietly and leaves the slot as it was, so callers can pass the result of ExistingTemplatePicture
// without a test.
void TQxNewPageFiller::SetPicture(TXMLTag *p, int picNum, const QString &file)
{
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    try {
        T.BrickVal_SetPic(p, picNum, file);
    } catch (const std::runtime_error &error) {
        qWarning("Sample picture not imported: %s", error.what());
    }
}

void TQxNewPageFiller::SetBackgroundVideo(TXMLTag *p, const QString &video, const QString &still)
{
    // The video is imported first, because without it the paragraph should keep its present
    // background. The still picture is optional and its failure does not undo the video.
    const QString videoUid = AddMedia(video);
    if (videoUid.isEmpty())
        return;
    Set(p, kRowFrame_BkgVideo, videoUid);
    // The size is read from the source file in bytes and stored as decimal text, the form this row
    // takes.
    Set(p, kRowFrame_BkgVideoSize, QString::number(QFileInfo(video).size()));
    const QString stillUid = AddMedia(still);
    if (!stillUid.isEmpty())
        Set(p, kRowFrame_BkgPicture, stillUid);
    // A fixed background, a scale left from an earlier background and dark text would all act on
    // the new video, so they are switched off or removed together.
    Set(p, kRowFrame_BkgFixed, false);
    p->DeleteTag(u"design.bkg.scale"_s);
    Set(p, kRowFrame_DarkText, false);
}

// The result tells whether the template video exists. Callers use it to choose layout and full
// height, so it must not be read as a report on the import.
bool TQxNewPageFiller::SetTemplateBackgroundVideo(TXMLTag *p)
{
    const QString video = ExistingTemplatePicture(u"video-bkg.mp4"_s);
    if (video.isEmpty())
        return false;
    // The still picture may be missing: ExistingTemplatePicture then gives an empty name, AddMedia
    // an empty uid, and the video is used alone.
    SetBackgroundVideo(p, video, ExistingTemplatePicture(u"video-bkg.jpg"_s));
    return true;
}

bool TQxNewPageFiller::StepPictures(int e)
{
    // Comes before the counting, so that after a stop neither the counter nor the progress window
    // is touched again.
    if (PicturesStopped)
        return false;
    // Opening the progress showed the first picture.
    if (Progress && ++PicturesDone > 1)
        PicturesStopped = TQxTopicCreation::ProgressStep(
            *Progress, ProcessingImageText(e + 1, int(R.lbxNewPagePics.size())),
            _("Do you want to stop adding images ?"));
    // Without a progress window the answer is true, so pictures are taken in without a question.
    return !PicturesStopped;
}

void TQxNewPageFiller::LocalMenu()
{
    // The three switches are cleared first, because the branches below set just those they need.
    // Without this a value already stored in the topic would remain under a model that does not
    // mention it.
    for (const auto *row : {&TQxTopic::kRowLocalMenuFixed, &TQxTopic::kRowLocalMenuShadow,
                            &TQxTopic::kRowLocalMenuBlackText})
        QxSettings::Clear(*T.FParentSite, T.FXMLData, *row);
    // A generic lambda, as the rows may differ in type. It writes to the topic itself, unlike the
    // member Set, which writes to a tag.
    const auto set = [&](const auto &row, bool value) { QxSettings::Set(T, row, value); };
    if (Model == u"Parallax"_s) {
        set(TQxTopic::kRowLocalMenuFixed, true);
        set(TQxTopic::kRowLocalMenuShadow, true);
    } else if (Model == u"Parallax_2"_s || Model == u"Parallax_5"_s) {
        set(TQxTopic::kRowLocalMenuBlackText, true);
        set(TQxTopic::kRowLocalMenuShadow, true);
        QxSettings::Set(T, TQxTopic::kRowLocalMenuBkgColor, u"#FFFFFF"_s);
    } else if (Model == u"Parallax_3"_s) {
        set(TQxTopic::kRowLocalMenuFixed, true);
    } else if (Model == u"Parallax_4"_s) {
        set(TQxTopic::kRowLocalMenuShadow, true);
    }
}

void TQxNewPageFiller::Run()
{
    // A page needs at least one item with one paragraph, since everything else is copied from that
    // paragraph. If either is missing, the success flag is cleared before anything was changed.
    const TXMLTags items = T.Item_GetAllItems();
    if (items.isEmpty()) {
        C.FSuccess = false;
        return;
    }
    Item = items.first();
    TXMLTag *first = T.Item_GetFirstBrickVal(Item);
    if (!first) {
        C.FSuccess = false;
        return;
    }

    Parallax = R.rbtPageParallax;
    // Parallax pages count their background pictures and other pages their paragraph pictures.
    // This list decides both the number of paragraphs and whether a progress window opens.
    const QStringList &pictures = Parallax ? R.lbxPageBkgImg : R.lbxNewPagePics;
    // The choice is held between 0 and 4 copies, but a longer picture list may go beyond that.
    // Choice 1 with 7 pictures gives D = 6 and 7 paragraphs, one per picture, so tables indexed by
    // paragraph need a bound of their own.
    D = qBound(0, R.cbxNewTopicParags, 4);
    if (!pictures.isEmpty())
        D = qMax(D, int(pictures.size()) - 1);

    LocalMenu();

    if (!pictures.isEmpty())
        Progress =
            TQxTopicCreation::OpenProgress(int(R.lbxNewPagePics.size()), _("Adding Pictures"),
                                           ProcessingImageText(1, int(R.lbxNewPagePics.size())));

    // Style and title alignment are set before the copying, so that the copies start out with
    // them.
    T.BrickVal_SetCSSParaStyle(first, u"qx-parallax"_s);
    if (R.chkNewTopicParagCentered)
        Set(first, kRowFrame_TitleAlign, u"center"_s);
    // Runs D times, which with the original makes D + 1 paragraphs.
    for (int k = 0; k < D; ++k)
        T.BrickVal_Duplicate(first, u"bottom"_s);

    // The blog settings belong to the topic and not to a paragraph. The mode follows D: one copy
    // selects "allitems", other counts select "allparas".
    if (Model == u"Comments"_s) {
        QxSettings::Set(T, TQxTopic::kRowEnableISBlog, true);
        QxSettings::Set(T, TQxTopic::kRowBlogMode, D == 1 ? u"allitems"_s : u"allparas"_s);
    }

    // CV fills titles and texts itself, so neither FillParagraph nor StepPictures runs for it. Its
    // pictures are taken in later by the first panel.
    if (Model == u"CV"_s) {
        CV();
    } else {
        const QList<TXMLTag *> paragraphs = Paragraphs();
        // Bounded by D and by the real list, because a copy may not have been made.
        for (int e = 0; e <= D && e < paragraphs.size(); ++e)
            FillParagraph(paragraphs.at(e), paragraphs.first(), e);
    }

    // Must follow the filling, as it copies finished paragraphs and puts plain ones between them.
    // Introduction comes after it, because it adds its buttons below whatever the page holds by
    // then.
    if (Model == u"Parallax_5"_s)
        Parallax5();
    if (IsIntro())
        Introduction();
    Panels();

    // The progress window goes before the host reloads the topic, so the reload does not run
    // underneath it. The callback is optional.
    Progress.reset();
    if (C.FHost.ReloadTopic)
        C.FHost.ReloadTopic();
}

// Fills one paragraph in a fixed order: picture, object or title, text, then width and height. The
// general defaults come first and the special cases of the models after them, so moving a block
// changes which value wins.
void TQxNewPageFiller::FillParagraph(TXMLTag *p, TXMLTag *first, int e)
{
    // The picture of the paragraph.
    QString picture;
    // Template pictures stand in just when the user chose none at all. If there are fewer pictures
    // than paragraphs, the remaining paragraphs stay without one.
    const bool pagePictures = !R.lbxNewPagePics.isEmpty();
    if (pagePictures)
        picture = e < R.lbxNewPagePics.size() ? R.lbxNewPagePics.at(e) : QString();
    else if (Model == u"Profile"_s)
        picture = ExistingTemplatePicture(e % 2 ? u"item1.png"_s : u"picture1.png"_s);

    // With a background video the first paragraph holds the video, so the user's pictures move
    // down by one: picture 0 goes to paragraph 1, picture 1 to paragraph 2.
    const bool videoColumns =
        (Model == u"Columns"_s || Model == u"Columns_3"_s) && R.chkUseBkgVideo;
    if (videoColumns) {
        if (e == 0) {
            // The video's path is no picture to be imported here. It merely makes the variable
            // non-empty, so that the block further down gives this paragraph the picture layout
            // too.
            picture =
                SetTemplateBackgroundVideo(p) ? TemplatePicture(u"video-bkg.mp4"_s) : QString();
        } else {
            // StepPictures stands last in the condition, so progress is counted just for
            // paragraphs that really have a picture in the list.
            picture = pagePictures && e - 1 < R.lbxNewPagePics.size() && StepPictures(e)
                          ? R.lbxNewPagePics.at(e - 1)
                          : QString();
            SetPicture(p, 0, picture);
        }
    } else if (!picture.isEmpty()) {
        // After a stop the name is cleared as well as the import skipped. Otherwise the paragraph
        // would get the picture layout without a picture.
        if (pagePictures && !StepPictures(e))
            picture.clear();
        else if (Model != u"Profile"_s && Model != u"Slider"_s) {
            if (pagePictures || Model == u"Photo"_s || Model == u"Photo_(zoom)"_s)
                SetPicture(p, 0, picture);
        } else {
            // These models gather every picture in their first paragraph.
            SetPicture(first, e, picture);
        }
    }
    // A default for paragraphs with a picture. ObjectOrTitle and the model blocks below may
    // replace the layout and the click action, so this has to come before them.
    if (!picture.isEmpty()) {
        Set(p, kRowFrame_Layout, 4);
        Set(p, kRowPicture_OnClick, u"zoom"_s);
    }

    ObjectOrTitle(p, e);

    // The text.
    QString text;
    // The generated site map belongs to the first paragraph; the others of that model fall through
    // to a sample text.
    if (Model == u"Sitemap"_s && e == 0) {
        text = C.FSite.GenerateSiteMapObject(R.chkTopicsMenu, R.chkTopicsHidden);
    } else if (Model == u"List"_s) {
        text = kList;
        Set(p, kRowFrame_Layout, 1);
    } else if (Parallax) {
        // Parallax pages get the short text. Full height and the menu entry are added just for
        // models named "Parallax", since this option can be combined with other models, and an
        // introduction page takes both back at the end.
        text = kShort;
        if (Model.startsWith(u"Parallax"_s)) {
            Set(p, kRowFrame_FullHeight, true);
            T.BrickVal_SetInMenu(p, R.chkNewTopicLocalMenuEnabled && R.chkNewTopicLocalMenu, true);
        }
    } else {
        text = NewPageLongText();
    }

    // Looks at the model name. "Introduction" does not begin with "Info", so the two tests keep
    // the groups apart: both get the width 320, but "Info" keeps the zoom on click and
    // "Introduction" loses it.
    const bool intro = Model.startsWith(u"Introduction"_s);
    if (intro || Model.startsWith(u"Info"_s)) {
        Set(p, kRowPicture_Width, 320);
        if (intro)
            Remove(p, kRowPicture_OnClick);
        else
            Set(p, kRowPicture_OnClick, u"zoom"_s);
        // Models of these two groups that are not listed keep the layout they already have, for
        // instance the picture layout 4 set above.
        if (Model == u"Info_2"_s || Model == u"Introduction_4"_s || Model == u"Introduction_5"_s ||
            Model == u"Introduction_6"_s)
            Set(p, kRowFrame_Layout, 1);
        else if (Model == u"Info_3"_s || Model == u"Introduction_7"_s)
            Set(p, kRowFrame_Layout, 0);
    }

    // Parallax pages get links even when the option is off, but not on the last two paragraphs:
    // with D = 4 the paragraphs 0, 1 and 2 have one. With the option on, every paragraph of a
    // normal page has one.
    if (IsPage() && (R.chkNewTopicParagLinks || (Parallax && e < D - 1))) {
        QString align;
        const QString right = u" style=\"text-align:right;\""_s;
        const QString center = u" style=\"text-align:center;\""_s;
        // The number in the model name picks the alignment: _3 and _6 right, _2, _4 and _7
        // centred. Other introduction models leave the alignment to the page, as do the remaining
        // parallax pages.
        if (intro) {
            if (Model.contains(u"_3"_s) || Model.contains(u"_6"_s))
                align = right;
            else if (Model.contains(u"_2"_s) || Model.contains(u"_4"_s) || Model.contains(u"_7"_s))
                align = center;
        } else if (!Parallax) {
            align = right;
        }
        text += MoreLink(u"topic-p"_s, e, align);
    }

    // On a parallax introduction the way in stands at the end of the last filled paragraph, index
    // D. It has to be appended before SetText below stores the text.
    if (IsIntro() && Parallax && e == D && !Model.startsWith(u"Site agreement"_s)) {
        text += u"<br><br><br>"_s + kAgreement + u"<br><br><br>"_s + EnterButton(C.FSite);
        if (R.chkIntroPageExitLink)
            text += ExitButton();
    }

    SetText(p, text);

    if (Model.startsWith(u"Columns"_s)) {
        // Widths by paragraph index. Columns_2 has two pairs of 6 and 6 and then full rows of 12;
        // Columns_3 starts with a full row, which is where the background video goes, followed by
        // two pairs.
        static const int columns2[] = {6, 6, 6, 6, 12, 12};
        static const int columns3[] = {12, 6, 6, 6, 6, 12};
        int width = 12;
        if (Model == u"Columns_2"_s) {
            // The index stops at 5 because a long picture list can make more than six paragraphs.
            // With 8 pictures the paragraph e = 7 reads entry 5 and gets the width 12.
            width = columns2[qMin(e, 5)];
            Set(p, kRowFrame_TitleAlign, u"center"_s);
            Set(p, kRowFrame_Layout, 0);
        } else if (Model == u"Columns_3"_s) {
            width = columns3[qMin(e, 5)];
        }
        Set(p, kRowFrame_Width, width);
    }

    if (Model.startsWith(u"FAQ"_s)) {
        // A switch of the whole topic. Setting it again for each paragraph changes nothing
        // further.
        T.SetToogleParags(true);
        Set(p, kRowFrame_Layout, 0);
    }

    T.BrickVal_SetCSSParaStyle(p, u"qx-parallax"_s);

    // Comes last because it overrides what the parallax text block wrote. On an introduction page
    // just the first of several paragraphs fills the window, a single paragraph does not, and none
    // is listed in the menu.
    if (IsIntro()) {
        if (e == 0 && D >= 1)
            Set(p, kRowFrame_FullHeight, true);
        else
            Remove(p, kRowFrame_FullHeight);
        T.BrickVal_SetInMenu(p, false, true);
    } else if (Parallax) {
        ParallaxBackground(p, e);
    }
}

// Gives one paragraph its background by the chosen kind: colour, picture or video. FillParagraph
// calls it for pages that are not introductions, after the text is stored.
void TQxNewPageFiller::ParallaxBackground(TXMLTag *p, int e)
{
    // Both switches belong to the topic and are set together, so a page without navigation loses
    // its frame as well.
    if (R.chkNoNavStruc) {
        T.SetNoNavStruct(true);
        T.SetNoFrame(true);
    }
    if (e == 0 || (Model != u"Parallax_4"_s && Model != u"Parallax_5"_s))
        Set(p, kRowFrame_FullHeight, true);

    if (R.rbtPageBkgColor) {
        // Takes a number counted from 1 and holds it between 1 and 5, so further paragraphs reuse
        // the last colour: n = 7 reads clrBkg[4].
        const auto box = [&](int n) { return R.clrBkg[qBound(1, n, 5) - 1]; };
        Set(p, kRowFrame_BkgColor, box(e + 1));
        if (R.chkPageBkColorGradient) {
            // The second colour is the first colour of the next paragraph, so neighbours blend
            // into each other. With D = 2 the pairs are 1 to 2, 2 to 3 and 3 back to 1; a single
            // paragraph fades to white.
            Set(p, kRowFrame_BkgColor2, e == D ? (D == 0 ? u"#FFFFFF"_s : box(1)) : box(e + 2));
            Set(p, kRowFrame_BkgFixed, !R.chkNoParagSlideEffect);
        }
    } else if (R.rbtPageBkgImg) {
        QString muid;
        if (e < R.lbxPageBkgImg.size()) {
            // If the user stops here the uid stays empty and the paragraph keeps its background.
            // The template pictures are meant for paragraphs beyond the list and do not step in.
            if (StepPictures(e))
                muid = AddMedia(R.lbxPageBkgImg.at(e));
        } else if (Model == u"Parallax_4"_s) {
            // Five textures take turns: e = 6 gives 6 % 5 + 1 = 2 and so texture2.jpg.
            muid = AddMedia(
                ExistingTemplatePicture(u"texture"_s + QString::number(e % 5 + 1) + u".jpg"_s));
            Set(p, kRowFrame_DarkText, false);
        } else {
            // Five pictures take turns, and the first has no number in its name: e = 5 gives
            // avatar.png, e = 7 gives n = 2 and avatar3.png.
            const int n = e % 5;
            muid = AddMedia(ExistingTemplatePicture(
                n == 0 ? u"avatar.png"_s : u"avatar"_s + QString::number(n + 1) + u".png"_s));
            Set(p, kRowFrame_BkgOpacity, 4);
            Set(p, kRowFrame_DarkText, true);
        }
        // An empty uid is not written, because it would erase a background that the paragraph
        // already has.
        if (!muid.isEmpty())
            Set(p, kRowFrame_BkgPicture, muid);
        Set(p, kRowFrame_BkgFixed, R.chkParagSlideEffect);
    } else if (R.rbtPageBkgVideo && e == 0) {
        // The user's own video is tried first. If the file is missing or no frame can be grabbed
        // from it, the template video takes its place.
        bool done = false;
        if (R.cbxPageBkgVideo == 1 && QFileInfo(R.lblBkgVideoFile).isFile()) {
            const QString frame =
                GrabVideoFrame(C.FSite.FDirData + u"_capturetmp/"_s, R.lblBkgVideoFile, 0);
            if (!frame.isEmpty()) {
                SetBackgroundVideo(p, R.lblBkgVideoFile, frame);
                // The grabbed frame is a temporary file. It may go only after SetBackgroundVideo,
                // which still reads it for the import.
                QFile::remove(frame);
                done = true;
            }
        }
        if (!done)
            done = SetTemplateBackgroundVideo(p);
        if (done)
            Set(p, kRowFrame_FullHeight, true);
    }
}

// Chooses title, layout and sample object by the model name. Branches that ask for the first
// paragraph put the object there, and the others fall to the last branch: a Table page of three
// has "Table", "Paragraph 2" and "Paragraph 3". A new model needs its branch before that last one.
void TQxNewPageFiller::ObjectOrTitle(TXMLTag *p, int e)
{
    // Marks the named object as used in this paragraph. The branches below call it once the
    // object's data is written.
    const auto use = [&](const QString &object) {
        T.BrickVal_SetFieldUsed(p, object, true, false);
    };
    const bool first = e == 0;

    if (Model == u"Photo"_s || Model == u"Slider"_s) {
        Set(p, kRowFrame_Layout, 0);
        Set(p, kRowPicture_Width, 480);
        // Takes back the zoom that FillParagraph sets for a paragraph with a picture, which works
        // because this method is called after it.
        Remove(p, kRowPicture_OnClick);
    } else if (Model == u"Photo_(zoom)"_s) {
        Set(p, kRowFrame_Layout, 5);
        Set(p, kRowPicture_Width, 320);
        Set(p, kRowPicture_OnClick, u"zoom"_s);
    } else if (Model == u"Profile"_s) {
        // The second paragraph stays without a title, while the numbering of the others still
        // counts it: "Paragraph 1", none, "Paragraph 3".
        SetTitle(p, e == 1 ? QString() : ParagraphTitle(e));
        if (first) {
            // Slot 0 received a template picture in FillParagraph just before; this later call
            // puts the avatar into the same slot.
            if (R.lbxNewPagePics.isEmpty())
                SetPicture(p, 0, ExistingTemplatePicture(u"avatar.png"_s));
            Set(p, kRowFrame_Layout, 3);
            // None or one picture gets a thin border and the width 200. From two pictures on the
            // paragraph shows a group and gets a wider frame of 320.
            const bool few = R.lbxNewPagePics.size() < 2;
            Set(p, kRowPicture_Frame, few ? u"thin-border"_s : u"simple1"_s);
            Set(p, kRowPicture_Width, few ? 200 : 320);
        }
    } else if (first && Model.startsWith(u"Poll"_s)) {
        Set(p, kRowFrame_Layout, 5);
        SetTitle(p, _("Poll"));
        Poll(p);
    } else if (first && Model == u"Table"_s) {
        Set(p, kRowFrame_Layout, 5);
        SetTitle(p, _("Table"));
        Set(p, kRowTable_Caption, CaptionText(R.edtTableCaption));
        Set(p, kRowTable_Columns, R.updObjTableCols);
        Set(p, kRowTable_Rows, R.updObjTableRows);
        Set(p, kRowTable_Responsive, R.chkObjTableResponsive);
        use(u"table"_s);
    } else if (first && Model == u"Timeline"_s) {
        Set(p, kRowFrame_Layout, 5);
        SetTitle(p, _("Timeline"));
        Timeline(p);
    } else if (first && Model == u"Sitemap"_s) {
        Set(p, kRowFrame_Layout, 5);
        SetTitle(p, _("Sitemap"));
    } else if (first && Model.startsWith(u"Chart"_s)) {
        Set(p, kRowFrame_Layout, 5);
        SetTitle(p, _("Chart"));
        // With true, FindTag is expected to supply the tag even when it is not there yet, so the
        // result is used without a null test. The same holds for the other objects below.
        TXMLTag *chart = p->FindTag(u"chart"_s, true);
        if (!chart->ParseXML(MakeChartSampleXml(R.edtChartName1, R.edtChartName2,
                                                ChartColor(R.clrChart1), ChartColor(R.clrChart2))))
            qWarning("Sample chart not read");
        use(u"chart"_s);
        // Set after the sample was read, so that the type from the model name is the one that
        // remains. A plain "Chart" keeps the type the sample brings.
        if (Model.contains(u"_2"_s))
            Set(p, kRowChart_Type, u"pie"_s);
        else if (Model.contains(u"_3"_s))
            Set(p, kRowChart_Type, u"line"_s);
    } else if (first && Model == u"Key figure"_s) {
        Set(p, kRowFrame_Layout, 5);
        SetTitle(p, _("Key figure"));
        TXMLTag *bars = p->FindTag(u"keyfigurebars"_s, true);
        Set(bars, kRowKeyFigures_Design, R.cbxKeyfigureDesign == 1 ? u"icon"_s : u"horseshoe"_s);
        static const char *const icons[] = {"fa fa-line-chart", "fa fa-comments-o",
                                            "fa fa-check-square-o"};
        TXMLTag *list = bars->FindTag(u"keyfigures"_s, true);
        for (int n = 0; n < 3; ++n) {
            // Switched-off figures are left out, but n still belongs to the position in the form:
            // if just the third is on, the list has one figure with the third icon.
            if (!R.chkKeyFigure[n])
                continue;
            TXMLTag *figure = list->AddChild(u"keyfigure"_s);
            Set(figure, kRowKeyFigure_Label, R.edtKeyFigureName[n]);
            Set(figure, kRowKeyFigure_Value, R.edtKeyFigureVal[n]);
            Set(figure, kRowKeyFigure_Icon, QString::fromLatin1(icons[n]));
        }
        use(u"keyfigurebars"_s);
    } else if (first && Model == u"Rating"_s) {
        Set(p, kRowFrame_Layout, 5);
        SetTitle(p, _("Rating"));
        TXMLTag *rating = p->FindTag(u"ratings.ratings"_s, true)->AddChild(u"rating"_s);
        // The list entry holds label and number together; from "4 ½=4.5" the value "4.5" is
        // stored.
        Set(rating, kRowRating_Value, ListValue(R.cbxRatingText));
        Set(rating, kRowRating_Name, R.edtRatingName);
        Set(rating, kRowRating_Text, R.mmoRatingText);
        use(u"ratings"_s);
    } else if (first && Model == u"Percentage"_s) {
        Set(p, kRowFrame_Layout, 0);
        SetTitle(p, _("Percentage"));
        TXMLTag *list = p->FindTag(u"percentbars.percentages"_s, true);
        for (int n = 0; n < 3; ++n) {
            if (!R.chkPercent[n])
                continue;
            TXMLTag *bar = list->AddChild(u"percentage"_s);
            Set(bar, kRowPercentage_Label, R.edtPercentName[n]);
            Set(bar, kRowPercentage_Value, R.edtPercentVal[n]);
        }
        use(u"percentbars"_s);
    } else if (first && Model == u"Time counter"_s) {
        Set(p, kRowFrame_Layout, 0);
        SetTitle(p, _("Time counter"));
        Set(p, kRowCountdown_StartLabel, R.edtObjEventLabel);
        Set(p, kRowCountdown_Date, QDateTimeToDateTime(R.dtpObjEventTime));
        use(u"countdown"_s);
    } else if (first && Model == u"Note"_s) {
        Set(p, kRowFrame_Layout, 0);
        SetTitle(p, _("Note"));
        TXMLTag *note = p->FindTag(u"postit"_s, true);
        Set(note, kRowPostIt_Title, R.edtNoteTitle);
        Set(note, kRowPostIt_Text, R.mmoNoteMsg);
        Set(note, kRowPostIt_Author, R.edtNoteAuthor);
        use(u"postit"_s);
    } else if (first && Model == u"Plan&Price"_s) {
        Set(p, kRowFrame_Layout, 5);
        SetTitle(p, _("Plan") + u" & "_s + _("Price"));
        TXMLTag *list = p->FindTag(u"planprice.planprices"_s, true);
        for (int n = 0; n < 3; ++n) {
            if (!R.chkPlanPrice[n])
                continue;
            // The samples count from 1, the form fields from 0.
            const QString sample =
                GetPlanPriceSample(C.FSite, C.FSite.FML_LangISO639, u"label"_s, n + 1);
            // The first line of the sample is its own plan name and gives way to the typed one,
            // while the lines below it stay. "A", "B", "C" with the typed name "X" becomes "X",
            // "B", "C"; a sample of one line leaves just the name and a line end.
            const qsizetype lf = sample.indexOf(u'\n');
            TXMLTag *plan = list->AddChild(u"planprice"_s);
            Set(plan, kRowPlanPrice_Label,
                R.edtPlanPriceName[n] + u"\r\n"_s + (lf < 0 ? QString() : sample.mid(lf + 1)));
            Set(plan, kRowPlanPrice_Value, R.edtPlanPriceVal[n]);
        }
        use(u"planprice"_s);
    } else if (first && Model == u"YouTube"_s) {
        Set(p, kRowFrame_Layout, 0);
        Set(p, kRowPlayers_YouTubeWidth, u"100%"_s);
        // Trimming serves the test for a blank field. A filled field is stored as it was typed.
        const QString typed = R.edtObjMedia1.trimmed();
        Set(p, kRowPlayers_YouTubeAddress,
            typed.isEmpty() ? SampleVideoAddress(false, GetUILanguage()) : R.edtObjMedia1);
        use(u"youtube"_s);
    } else if (first && Model == u"Vimeo"_s) {
        Set(p, kRowFrame_Layout, 0);
        SetTitle(p, u"Vimeo"_s);
        Set(p, kRowPlayers_VimeoWidth, u"100%"_s);
        const QString typed = R.edtObjMedia1.trimmed();
        Set(p, kRowPlayers_VimeoAddress,
            typed.isEmpty() ? SampleVideoAddress(true, GetUILanguage()) : R.edtObjMedia1);
        use(u"vimeo"_s);
    } else if (first && Model == u"HTML5 Audio"_s) {
        Set(p, kRowFrame_Layout, 0);
        if (R.edtObjMedia1.isEmpty() && R.edtObjMedia2.isEmpty()) {
            // The title is the translated name without "HTML5". As that word may stand first in a
            // language, the rest can begin with a small letter and is capitalised: "audio" becomes
            // "Audio". An empty rest must be kept away from at(0).
            QString title = _("HTML5 Audio").remove(u"HTML5"_s).trimmed();
            if (!title.isEmpty())
                title[0] = title.at(0).toUpper();
            SetTitle(p, title);
            const QString base = MakerHomeAddress() + u"/goodies/audioh5/Albino"_s;
            Set(p, kRowPlayers_AudioMp3Address, base + u".mp3"_s);
            Set(p, kRowPlayers_AudioOggAddress, base + u".ogg"_s);
        } else {
            MediaField(p, R.edtObjMedia1, kRowPlayers_AudioMp3, kRowPlayers_AudioMp3Address);
            MediaField(p, R.edtObjMedia2, kRowPlayers_AudioOgg, kRowPlayers_AudioOggAddress);
        }
        use(u"audio"_s);
    } else if (first && Model == u"HTML5 Video"_s) {
        Set(p, kRowFrame_Layout, 0);
        Set(p, kRowPlayers_VideoWidth, u"100%"_s);
        if (R.edtObjMedia1.isEmpty() && R.edtObjMedia2.isEmpty()) {
            SetTitle(p, _("Video"));
            const QString base = MakerHomeAddress() + u"/goodies/videoh5/oceans"_s;
            Set(p, kRowPlayers_VideoMp4Address, base + u".mp4"_s);
            Set(p, kRowPlayers_VideoWebmAddress, base + u".webm"_s);
        } else {
            MediaField(p, R.edtObjMedia1, kRowPlayers_VideoMp4, kRowPlayers_VideoMp4Address);
            MediaField(p, R.edtObjMedia2, kRowPlayers_VideoWebm, kRowPlayers_VideoWebmAddress);
            MediaField(p, R.edtObjMedia3, kRowPlayers_VideoOgv, kRowPlayers_VideoOgvAddress);
        }
        use(u"video"_s);
    } else if (Model == u"Google Map"_s || (first && Model.startsWith(u"Contact"_s))) {
        // A Google Map page has a map in every paragraph, titled "Map", "Map 2", "Map 3". A
        // Contact page has one in its first paragraph alone.
        SetTitle(p, e == 0 ? _("Map") : _("Map") + u' ' + QString::number(e + 1));
        Brickval_SetGoogleMap(T, p, R.edtMapLatitude + u',' + R.edtMapLongitude, R.edtMapTitle,
                              R.mmoAddress);
        T.SetModified(true);
    } else if (Model == u"Form"_s || (e == 1 && Model.startsWith(u"Contact"_s))) {
        // The model name doubles as the translation key for the title. On a Contact page this is
        // the second paragraph, below the map.
        SetTitle(p, _(Model));
        Brickval_SetContactForm(T, p, R.chkFormFirstname, R.chkFormLastname, R.chkFormEmail,
                                R.chkFormDate, R.chkFormURL, R.chkFormMsg);
        T.SetModified(true);
    } else {
        SetTitle(p, ParagraphTitle(e));
    }
}

// Stores what the user typed either as a media uid or as an address. A file on disk is imported
// and goes to muidRow; anything that gives no uid, such as a web address, goes to srcRow. A blank
// field writes neither.
void TQxNewPageFiller::MediaField(TXMLTag *p, const QString &field,
                                  const QxSettings::TRow<QxSettings::TKind::String> &muidRow,
                                  const QxSettings::TRow<QxSettings::TKind::String> &srcRow)
{
    if (field.trimmed().isEmpty())
        return;
    const QString muid = AddMedia(field.trimmed());
    if (!muid.isEmpty())
        Set(p, muidRow, muid);
    else
        Set(p, srcRow, field.trimmed());
}

// Creates the poll in the data of the site and ties the paragraph to it by id, so the paragraph
// itself holds no choices.
void TQxNewPageFiller::Poll(TXMLTag *p)
{
    QString choices;
    int n = 0;
    for (const QString &line : R.mmoObjPollChoices.split(u'\n')) {
        // Trimming also removes a carriage return left by the split at line feeds. Blank lines are
        // skipped before the counter moves, so the numbers have no gaps.
        const QString kept = line.trimmed();
        if (kept.isEmpty())
            continue;
        // The lines "Yes", blank, "No" become "##1##Yes" and "##2##No", each with a line end.
        choices += u"##"_s + QString::number(++n) + u"##"_s + kept + u"\r\n"_s;
    }
    TQxSite &site = C.FSite;
    TXMLTag *poll = site.FXMLData->FindTag(u"site.iserv.polls"_s, true)->AddChild(u"poll"_s);
    poll->SetAttr(u"used"_s, u"yes"_s);
    const QString id = QString::number(site.ISPollNextUID());
    poll->SetAttr(u"id"_s, id);
    Set(poll, kRowPoll_Name, R.edtObjPollTitle);
    Set(poll, kRowPoll_Intro, R.edtObjPollTitle);
    Set(poll, kRowPoll_Choices, choices);
    // The paragraph and the poll must carry the same id, as this is the sole link between them.
    Set(p, kRowPoll_Uid, id);
    T.BrickVal_SetFieldUsed(p, u"poll"_s, true, false);
    site.SetUseISPoll(true);
    // Called last, when the poll is complete, linked and switched on for the site. The host may
    // leave the callback out.
    if (C.FHost.ConfigurePoll)
        C.FHost.ConfigurePoll();
}

void TQxNewPageFiller::Timeline(TXMLTag *p)
{
    // The time is read once and handed to every sample, so all dates of one timeline refer to the
    // same moment. A host can supply its own clock.
    const QDateTime now = C.FHost.Now ? C.FHost.Now() : QDateTime::currentDateTime();
    const int k = qBound(0, R.cbxObjTimelinePanels, 3);
    QList<int> samples;
    if (k == 0) {
        samples = {0};
    } else {
        const bool reverse = R.cbxObjTimelineSort == 1;
        int panels = 0;
        // Picks sample numbers until k panels are found or the five samples run out. Milestones
        // are taken along when allowed but do not count as panels: if sample 2 is a milestone and
        // k = 2, the result is 1, 2, 3 with milestones and 1, 3 without.
        for (int i = 1; i <= 5 && panels < k; ++i) {
            // Sort choice 1, ascending, walks the samples from 5 down to 1.
            const int n = reverse ? 6 - i : i;
            const bool milestone = GetTimelineSample(u"type"_s, n, now) == u"milestone"_s;
            if (milestone && !R.chkObjTimeLineMilestone)
                continue;
            samples.append(n);
            if (!milestone)
                ++panels;
        }
    }
    TXMLTag *timeline = p->FindTag(u"timeline"_s, true);
    // Events already stored would mix with the samples, so the list is deleted and the next line
    // makes an empty one.
    timeline->DeleteTag(u"timelines"_s);
    TXMLTag *list = timeline->FindTag(u"timelines"_s, true);
    // Encodes the text, so that a sample containing "&" or "<" cannot break the XML that is parsed
    // below.
    const auto element = [](const QString &name, const QString &text) {
        return u'<' + name + u'>' + TXMLTag::EncodeXMLEntities(text) + u"</"_s + name + u'>';
    };
    for (const int n : samples) {
        // The date comes as the elements of a stored date.
        const QString event =
            u"<timeline>"_s + element(u"type"_s, GetTimelineSample(u"type"_s, n, now)) +
            u"<date>"_s + GetTimelineSample(u"date"_s, n, now) + u"</date>"_s +
            element(u"display_date"_s, GetTimelineSample(u"display_date"_s, n, now)) +
            element(u"title"_s, GetTimelineSample(u"title"_s, n, now)) +
            element(u"text"_s, GetTimelineSample(u"text"_s, n, now)) +
            u"<dateicon><used>1</used></dateicon>"_s +
            (R.chkObjTimeLineBubble ? u"<bubble><used>1</used><type>text</type></bubble>"_s
                                    : u"<bubble><used>0</used></bubble>"_s) +
            u"</timeline>"_s;
        if (!list->AddChild(u"timeline"_s)->ParseXML(event))
            qWarning("Sample timeline event not read");
    }
    Set(timeline, kRowTimeline_DateFirst, R.chkObjTimelineDateFirst);
    static const char *const sorts[] = {"manually", "ascending", "descending"};
    // The bound also catches -1, which a list without a selection would give, and turns it into
    // "manually".
    timeline->WriteString(u"sortdate"_s,
                          QString::fromLatin1(sorts[qBound(0, R.cbxObjTimelineSort, 2)]));
    T.BrickVal_SetFieldUsed(p, u"timeline"_s, true, false);
}

// Writes the fixed texts of a curriculum vitae into the first five paragraphs. Further paragraphs,
// which a long picture list can cause, keep what they were copied with.
void TQxNewPageFiller::CV()
{
    // The theme may be absent, so it is tested; the sidebar setting is changed in the theme and
    // not in the topic.
    if (C.FSite.FNewTheme)
        C.FSite.FNewTheme->SetSidebarRight(false);
    const auto heading = [](const char *icon, const QString &label) {
        return u"<i class=\"fa "_s + QString::fromLatin1(icon) +
               u" fa-lg\" style=\"color:#006699\">&nbsp;</i><span style=\"color:#336699;\">"_s +
               label + u"</span>"_s;
    };
    const QString latin =
        u"Lorem ipsum dolor sit amet, consectetur adipisicing elit. Maecenas congue vehicula mi, "
        "id luctus mi scelerisque nec. Praesentium magnam consectetur vel in deserunt aspernatur "
        "est reprehenderit sunt hic."_s;
    const auto period = [](const QString &when) {
        return u"<i class=\"fa fa-calendar\"></i>&nbsp;"_s + when;
    };
    // The body leaves its last paragraph element open and end closes it. This gives the link a
    // place inside that paragraph.
    struct Entry
    {
        QString title, body, end;
    };
    // The second and third entries have no title because they continue the work experience that
    // the first one opens.
    const Entry entries[] = {
        {heading("fa-suitcase", u"Work experience"_s),
         u"<p><br></p><h4>Web designer with Zanvo</h4><p>"_s + period(u"Jan 2017 - Current"_s) +
             u"<br>"_s + latin,
         u"</p>"_s},
        {QString(),
         u"<p><strong style=\"font-size:17.5px\">Graphic designer</strong><br>"_s +
             period(u"Oct 2015 - Dec 2016"_s) + u"<br>"_s + latin,
         u"</p>"_s},
        {QString(),
         u"<p><strong style=\"font-size:17.5px\">Illustrator</strong><br>"_s +
             period(u"June 2014 - Sept 2015"_s) + u"<br>"_s + latin,
         u"<br><br></p>"_s},
        {heading("fa-graduation-cap", u"Education"_s),
         u"<p><strong style=\"font-size:17.5px\">School of life</strong><br>"_s +
             period(u"Forever"_s) + u"<br>"_s + latin +
             u"<br><br><strong style=\"font-size:17.5px\">School of arts</strong><br>"_s +
             period(u"2010 - 2012"_s) + u"<br>"_s + latin,
         u"<br><br></p>"_s},
        {heading("fa-street-view", u"More..."_s),
         u"<p>Maecenas congue vehicula mi, id luctus mi scelerisque nec. Consectetur adipisicing "
         "elit. Maecenas ut dolor eget ante interdum auctor quis sed nunc. Praesentium magnam "
         "consectetur vel in deserunt aspernatur est reprehenderit sunt hic. Praesentium magnam "
         "consectetur vel in deserunt aspernatur est reprehenderit sunt hic."_s,
         u"<br><br></p>"_s},
    };
    const QList<TXMLTag *> paragraphs = Paragraphs();
    for (int e = 0; e <= D && e < 5 && e < paragraphs.size(); ++e) {
        TXMLTag *p = paragraphs.at(e);
        const Entry &entry = entries[e];
        SetTitle(p, entry.title);
        QString text = entry.body;
        // Written out here instead of using MoreLink, which returns a paragraph of its own and
        // would close the one still open in the body.
        if (R.chkNewTopicParagLinks)
            text += u"<br><a class=\"btn\" href=\""_s + MakerHomeAddress() + u"/?topic-p"_s +
                    QString::number(e) + u"\">"_s + _("More...") + u"</a>"_s;
        SetText(p, text + entry.end);
    }
}

// Puts a plain paragraph between each two with a background, so D + 1 paragraphs become 2 * D + 1:
// even positions have a background, odd ones have none.
void TQxNewPageFiller::Parallax5()
{
    for (int k = 1; k <= D; ++k) {
        const QList<TXMLTag *> paragraphs = Paragraphs();
        if (2 * k - 1 >= paragraphs.size())
            break;
        // Each pass puts a plain copy at position 2k - 1 and sends the paragraph found there to
        // the end. With D = 2, P0 P1 P2 becomes P0 C1 P2 P1 and then P0 C2 beside it: P0 C1 P2 C2
        // P1.
        TXMLTag *taken = paragraphs.at(2 * k - 1);
        TXMLTag *copy = T.BrickVal_Duplicate(taken, u"bottom"_s);
        if (!copy)
            break;
        SetTitle(copy, _("Paragraph"));
        SetText(copy, kPlain);
        // The copy brings the background and full height of its source. Both are removed here,
        // since these paragraphs are meant to be the quiet ones in between.
        copy->DeleteTag(u"design.bkg"_s);
        Remove(copy, kRowFrame_FullHeight);
        T.BrickVal_Exchange(taken, copy);
    }
    const QList<TXMLTag *> paragraphs = Paragraphs();
    for (int e = 0; e <= 2 * D && e < paragraphs.size(); ++e) {
        TXMLTag *p = paragraphs.at(e);
        // The exchanges have changed the order of the paragraphs, so the titles are numbered anew
        // by position: positions 0, 2 and 4 become "Paragraph 1", "Paragraph 2" and "Paragraph 3".
        if (e % 2 == 0)
            SetTitle(p, ParagraphTitle(e / 2));
        if (e > 0)
            Remove(p, kRowFrame_FullHeight);
    }
}

// Makes the topic the entry page of the site and adds the ways in and out. It expects filled
// paragraphs, because it copies the first one and may replace the text of the last.
void TQxNewPageFiller::Introduction()
{
    T.SetNoNavStruct(true);
    T.SetNoFrame(true);
    T.SetUseLocalMenu(Model != u"Site agreement"_s);
    T.SetHideMenuButton(true);
    C.FSite.SetSiteIntroPageUID(T.GetTopicUID());

    const QList<TXMLTag *> paragraphs = Paragraphs();
    // Needs at least one paragraph, which Run has made sure of before coming here.
    TXMLTag *last = paragraphs.last();
    Set(last, kRowFrame_TitleAlign, u"center"_s);

    // Site access models keep agreement and buttons together in the last paragraph, replacing its
    // sample text, and return before separate paragraphs would be added.
    if (Model.startsWith(u"Site access"_s)) {
        Set(last, kRowFrame_FullHeight, true);
        QString text = u"<p style=\"text-align:center\">Nunc sapien mauris, imperdiet ac "
                       "pellentesque quis, facilisis non sapien. Maecenas congue vehicula mi, id "
                       "luctus mi scelerisque nec.<br></p><div style=\"text-align:center\">"_s;
        if (R.chkIntroPageAgreement)
            text += kAgreement + u"<br>"_s;
        text += EnterButton(C.FSite);
        if (R.chkIntroPageExitLink)
            text += u"&nbsp;"_s + ExitButton();
        SetText(last, text + u"</div>"_s);
        return;
    }

    TXMLTag *first = paragraphs.first();
    // Copies go to the bottom, so the order of the calls below is the order on the page:
    // agreement, enter, exit. Full height and picture of the first paragraph are removed, as they
    // do not belong to a button row. The result may be null.
    const auto copyOfFirst = [&] {
        TXMLTag *copy = T.BrickVal_Duplicate(first, u"bottom"_s);
        if (copy) {
            Remove(copy, kRowFrame_FullHeight);
            copy->DeleteTag(u"picture"_s);
        }
        return copy;
    };
    if (R.chkIntroPageAgreement) {
        if (TXMLTag *agreement = copyOfFirst()) {
            SetTitle(agreement, QString());
            SetText(agreement, u"<p style=\"text-align:center;\">"_s + kAgreement + u"</p>"_s);
            Set(agreement, kRowFrame_Width, 12);
        }
    }
    // Without the agreement the visitor still needs the way in.
    if (TXMLTag *enter = copyOfFirst()) {
        SetTitle(enter, QString());
        SetText(enter, u"<div class=\"ptext\"><div style=\"text-align: center;\"><br></div>"
                       "<div style=\"text-align: center;\">"_s +
                           EnterButton(C.FSite) + u"</div></div>"_s);
        if (R.chkIntroPageExitLink) {
            // With an exit button both share a row: offset 3, enter 3 and exit 3 leave another 3
            // of the 12 free on the right, which centres the pair. Without it the enter button
            // takes the full width.
            Set(enter, kRowFrame_Offset, 3);
            Set(enter, kRowFrame_Width, 3);
        } else {
            Set(enter, kRowFrame_Width, 12);
        }
    }
    if (R.chkIntroPageExitLink) {
        if (TXMLTag *exit = copyOfFirst()) {
            SetTitle(exit, QString());
            SetText(exit, u"<div class=\"ptext\"><div style=\"text-align:center;\"><br></div>"
                          "<div style=\"text-align:center;\">"_s +
                              ExitButton() + u"</div></div>"_s);
            Set(exit, kRowFrame_Width, 3);
        }
    }
}

// Adds up to three panels to the item. A CV gives each its own role: personal data, skills,
// languages. Other models get numbered panels with a sample text.
void TQxNewPageFiller::Panels()
{
    const int n = qBound(0, R.cbxNewTopicPanels, 3);
    const bool cv = Model == u"CV"_s;
    for (int k = 1; k <= n; ++k) {
        TXMLTag *panel = T.BrickVal_Add(Item, 2);
        if (!panel)
            return;
        if (!cv) {
            SetTitle(panel, _("Panel") + u' ' + QString::number(k));
            QString text = NewPageLongText();
            if (IsPage() && R.chkNewTopicPanelLinks)
                text += u"<p style=\"text-align:right;\"><a class=\"btn btn-primary\" href=\""_s +
                        MakerHomeAddress() + u"/?topic-s"_s + QString::number(k) + u"\">"_s +
                        _("More...") + u"</a></p>"_s;
            SetText(panel, text);
            continue;
        }
        T.BrickVal_SetInMenu(panel, false, true);
        T.BrickVal_SetCSSParaStyle(panel, u"qx-parallax"_s);
        if (k == 1) {
            SetTitle(panel, u"<strong>"_s + GetRatingsSample(u"name"_s, 2) + u"</strong>"_s);
            const auto line = [](const char *icon, const QString &value) {
                return u"<i class=\"fa "_s + QString::fromLatin1(icon) +
                       u"\" style=\"color:#006699\"></i>&nbsp; "_s + value;
            };
            SetText(panel, u"<p>"_s + line("fa-briefcase", u"Designer"_s) + u"<br>"_s +
                               line("fa-home", u"Paris, France"_s) + u"<br>"_s +
                               line("fa-envelope", u"contact@example.com"_s) + u"<br>"_s +
                               line("fa-phone", u"112233445566"_s) + u"</p>"_s);
            Set(panel, kRowFrame_Layout, 0);
            Set(panel, kRowPicture_Width, 480);
            const QStringList &pictures = R.lbxNewPagePics;
            if (pictures.isEmpty()) {
                SetPicture(panel, 0, ExistingTemplatePicture(u"avatar2.png"_s));
            } else {
                std::unique_ptr<TNKProgress> progress;
                // Run opens a window when its own picture list is not empty, and that one is
                // reused here. Otherwise a local one is opened, which closes at the end of this
                // block.
                if (!Progress)
                    progress = TQxTopicCreation::OpenProgress(
                        int(pictures.size()), _("Adding Pictures"),
                        ProcessingImageText(1, int(pictures.size())));
                TNKProgress &bar = Progress ? *Progress : *progress;
                for (int i = 0; i < pictures.size(); ++i) {
                    // Opening the window already showed the first picture, so stepping begins with
                    // the second. A stop leaves the pictures added so far in the panel.
                    if (i > 0 && TQxTopicCreation::ProgressStep(
                                     bar, ProcessingImageText(i + 1, int(pictures.size())),
                                     _("Do you want to stop adding images ?")))
                        break;
                    SetPicture(panel, i, pictures.at(i));
                }
            }
            Set(panel, kRowPicture_Frame, pictures.size() < 2 ? u"thin-border"_s : u"simple1"_s);
            // The import can fail or the template be missing, so the picture object is switched on
            // just when a picture really arrived.
            if (T.BrickVal_GetPicCount(panel) > 0)
                T.BrickVal_SetFieldUsed(panel, u"picture"_s, true, false);
        } else {
            const bool skills = k == 2;
            SetTitle(panel, skills ? u"<i class=\"fa fa-asterisk fa-lg\" "
                                     "style=\"color:#006699\">&nbsp;</i><span "
                                     "style=\"color:#336699;\">Skills</span>"_s
                                   : u"<i class=\"fa fa-globe fa-lg\" "
                                     "style=\"color:#006699\">&nbsp;</i><span "
                                     "style=\"color:#336699;\">Languages</span>"_s);
            // The text is emptied because the percentage bars make up the content of this panel.
            SetText(panel, QString());
            const QString bars =
                skills ? u"<percentbars><percentages><percentage><label>Zanvo</label><value>100"
                         "</value></percentage><percentage><label>Photography</label><value>95"
                         "</value></percentage><percentage><label>Illustrator</label><value>75"
                         "</value></percentage></percentages><fontsize>80%</fontsize><color>"
                         "#006699</color></percentbars>"_s
                       : u"<percentbars><percentages><percentage><label>English</label><value>100"
                         "</value></percentage><percentage><label>Spanish</label><value>50"
                         "</value></percentage><percentage><label>French</label><value>30"
                         "</value></percentage></percentages><fontsize/><color>#006699</color>"
                         "</percentbars>"_s;
            if (!panel->FindTag(u"percentbars"_s, true)->ParseXML(bars))
                qWarning("Sample percentages not read");
            T.BrickVal_SetFieldUsed(panel, u"percentbars"_s, true, false);
        }
    }
}

} // namespace

// The entry point of the filling. Without a topic it reports failure through FSuccess and changes
// nothing else; otherwise the filler lives for this one call.
void TQxTopicCreation::FillNewPage()
{
    if (!FTopic) {
        FSuccess = false;
        return;
    }
    TQxNewPageFiller(*this).Run();
}
