// The object factory of the paragraph editor: gives the edited paragraph the object kind chosen
// in the object-kind list, with sample content for an object that has none yet.

#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/paragraph/uqxParagObjectContent.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "app/fqxDialogSME.h"
#include "app/uqxInputQuery.h"
#include "editor/uqxEditorHooks.h"
#include "generator/paragraphs/uqxParaAds.h"
#include "generator/paragraphs/uqxParaFormPreset.h"
#include "generator/paragraphs/uqxParaMultiLinks.h"
#include "generator/paragraphs/uqxParaPlanPrice.h"
#include "generator/paragraphs/uqxParaRatings.h"
#include "generator/paragraphs/uqxParaTimeline.h"
#include "generator/paragraphs/uqxServiceHosts.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxDirectories.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QFrame>
#include <QScopedValueRollback>
#include <QSignalBlocker>

#include <functional>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

// Maps each row of the object-kind list to the name of the element that holds the object in the
// paragraph's XML. The position is the contract: ApplyParagObject reads the combo's index, takes
// the name at that index and switches on the same number, and ObjectPanel uses it once more. Row
// 3, for instance, gives "form", case 3 and cpParaForm. A new kind therefore goes in at the same
// position in all of them. Row 0 is "no object", so its name is empty and must not be passed on as
// a field name.
const QStringList &FrameBrickObjectElements()
{
    static const QStringList elements = {
        QString(),          u"picture"_s, u"table"_s,      u"form"_s,   u"gmap"_s,
        u"youtube"_s,       u"video"_s,   u"audio"_s,      u"poll"_s,   u"mailinglist"_s,
        u"tweets"_s,        u"chart"_s,   u"countdown"_s,  u"vimeo"_s,  u"percentbars"_s,
        u"keyfigurebars"_s, u"postit"_s,  u"planprice"_s,  u"vcard"_s,  u"timeline"_s,
        u"ratings"_s,       u"lottie"_s,  u"multilinks"_s, u"tiktok"_s, u"pdfviewer"_s};
    return elements;
}

namespace {

// The fragments below are put together as plain text and then parsed, so a sample or translation
// with "&" or "<" in it would break the parse unless it goes through here.
QString X(const QString &text)
{
    return TXMLTag::EncodeXMLEntities(text);
}

// Escapes the text but writes the name as it stands, so the name has to be a valid XML tag name.
// Element("label", "A & B") gives <label>A &amp; B</label>.
QString Element(const QString &name, const QString &text)
{
    return u'<' + name + u'>' + X(text) + u"</"_s + name + u'>';
}

// A style sheet of the program's script templates; empty when it is missing or unreadable.
QString TemplateStyleSheet(const QString &fileName)
{
    try {
        return ReadTextFileEnc(ProgramServices().TemplatesDir() + u"scripts/css/"_s + fileName);
    } catch (const std::runtime_error &) {
        // The callers hand the result straight to FrameBrickStyleScript, so a sheet that can't be
        // read leaves the kind usable with an empty style instead of ending the choice with an
        // exception.
        return QString();
    }
}

// The sample form of a paragraph that had none: first and last name, and the consent field
// when the site complies with the personal-data rules.
void FillSampleForm(TXMLTag *form, const TQxSite &site)
{
    FillPresetForm(form, site,
                   {{_("First Name"), false, "auto", 1, "none", 50},
                    {_("Last Name"), false, "auto", 1, "none", 50}});
}

// Gives three bars of 100, 60 and 40. The nesting percentbars, percentages, percentage has to
// agree with the list and entry names that case 14 passes to listKind, since these decide whether
// the paragraph already has bars.
QString PercentFragment()
{
    const std::pair<QString, int> bars[] = {
        {_("Quality"), 100}, {_("Price"), 60}, {_("Style"), 40}};
    QString entries;
    for (const auto &[label, value] : bars)
        entries += u"<percentage>"_s + Element(u"label"_s, label) +
                   Element(u"value"_s, QString::number(value)) + u"</percentage>"_s;
    return u"<percentbars><percentages>"_s + entries + u"</percentages></percentbars>"_s;
}

// Works like PercentFragment, with an icon class added to each entry. Case 15 looks for the same
// keyfigures and keyfigure names to tell whether samples are needed.
QString KeyFigureFragment()
{
    const struct
    {
        QString label;
        int value;
        const char *icon;
    } figures[] = {{_("Projects"), 15, "fa fa-line-chart"},
                   {_("Employees"), 124, "fa fa-comments-o"},
                   {_("Skills"), 49, "fa fa-check-square-o"}};
    QString entries;
    for (const auto &figure : figures)
        entries += u"<keyfigure>"_s + Element(u"label"_s, figure.label) +
                   Element(u"value"_s, QString::number(figure.value)) +
                   Element(u"icon"_s, QString::fromLatin1(figure.icon)) + u"</keyfigure>"_s;
    return u"<keyfigurebars><keyfigures>"_s + entries + u"</keyfigures></keyfigurebars>"_s;
}

// The samples are numbered from 1 and are asked for in the site's own language, not in that of the
// program.
QString PlanPriceFragment(const TQxSite &site)
{
    QString entries;
    for (int n = 1; n <= 3; ++n) {
        entries +=
            u"<planprice>"_s +
            Element(u"label"_s, GetPlanPriceSample(site, site.FML_LangISO639, u"label"_s, n));
        // Only the middle one of the three plans carries the selected mark; the other two have no
        // such element at all.
        if (n == 2)
            entries += u"<selected>1</selected>"_s;
        entries +=
            Element(u"value"_s, GetPlanPriceSample(site, site.FML_LangISO639, u"value"_s, n)) +
            u"</planprice>"_s;
    }
    return u"<planprice><planprices>"_s + entries + u"</planprices></planprice>"_s;
}

// Builds four cards and imports their pictures into the media library as it goes. This side effect
// is why it's passed to listKind as a function: calling it for a paragraph that already has cards
// would import the pictures again.
QString CardFragment(TQxMediaLib *media)
{
    QString entries;
    for (int n = 1; n <= 4; ++n) {
        const QString picture = GetRatingsSample(u"img"_s, n);
        QString muid;
        // A missing sample picture leaves the card without one rather than asking the user
        // about a file of the program's own.
        if (media && QFileInfo(picture).isFile()) {
            try {
                // A failed import is logged and leaves muid empty, so this card and those after it
                // are still made. The img element is written either way.
                muid = media->AddMedia(picture, QString(), QString(), QString(), QString(), 0);
            } catch (const std::runtime_error &error) {
                qWarning("Sample card picture not imported: %s", error.what());
            }
        }
        entries += u"<vcard>"_s + Element(u"name"_s, GetRatingsSample(u"name"_s, n)) +
                   Element(u"text"_s, GetRatingsSample(u"text"_s, n)) + u"<img>"_s +
                   Element(u"muid"_s, muid) + u"</img></vcard>"_s;
    }
    return u"<vcard><vcards>"_s + entries + u"</vcards></vcard>"_s;
}

// Each sample event comes as a finished piece of XML, so it isn't wrapped in Element here. The one
// value of now is shared by all five events, which keeps their dates relative to the same moment.
QString TimelineFragment(const QDateTime &now)
{
    QString entries;
    for (int n = 1; n <= 5; ++n)
        entries += TimelineSampleEventXml(n, true, now);
    return u"<timeline><timelines>"_s + entries + u"</timelines></timeline>"_s;
}

// Makes three ratings whose texts differ in length, by joining samples for the second and third.
// The object and its list are both called "ratings", hence the doubled tag: the outer one is the
// object's element, the inner one holds the entries.
QString RatingsFragment(const TQxSite &site, const QDateTime &now)
{
    const QString text2 = GetRatingsSample(u"text"_s, 2) +
                          u" Ipsum dolor sit amet, consectetur adipisicing elit, sed do eiusmod "
                          "tempor incididunt ut labore et dolore magna aliqua."_s;
    const QString text3 = GetRatingsSample(u"text"_s, 3) +
                          GetPlanPriceSample(site, site.FML_LangISO639, u"msg"_s, 0) + u' ' +
                          GetRatingsSample(u"text"_s, 2);
    const struct
    {
        QString name, text;
        // The value is kept as text, so 4.5 is written with a point whatever the locale.
        const char *value;
    } ratings[] = {{GetRatingsSample(u"name"_s, 1), GetTimelineSample(u"text"_s, 1, now), "5"},
                   {GetRatingsSample(u"name"_s, 2), text2, "4.5"},
                   {GetRatingsSample(u"name"_s, 3), text3, "4"}};
    QString entries;
    for (const auto &rating : ratings)
        entries += u"<rating>"_s + Element(u"name"_s, rating.name) +
                   Element(u"text"_s, rating.text) +
                   Element(u"value"_s, QString::fromLatin1(rating.value)) + u"</rating>"_s;
    return u"<ratings><ratings>"_s + entries + u"</ratings></ratings>"_s;
}

// Case 22 checks for the same links and link names before it asks for this fragment.
QString LinksFragment()
{
    QString entries;
    for (int n = 1; n <= 3; ++n)
        entries += u"<link>"_s + Element(u"name"_s, GetMultiLinksSample(u"name"_s, n)) +
                   Element(u"url"_s, GetMultiLinksSample(u"url"_s, n)) + u"</link>"_s;
    return u"<multilinks><links>"_s + entries + u"</links></multilinks>"_s;
}

// Parses the sample content into the object element when its list has no entry yet; the
// fragment is made only then (cards import their sample pictures while it is made).
void FillObjectWhenEmpty(TXMLTag *brick, const QString &object, const QString &list,
                         const QString &entry, const std::function<void(TXMLTag *)> &fill)
{
    // The object's element is created when absent, because the filler needs somewhere to write.
    // The list inside it is then looked up through the const overload, which only reads, so a
    // paragraph without a list isn't given an empty one by the question itself.
    TXMLTag *element = brick->FindTag(object, true);
    const TXMLTag *entries = std::as_const(*element).FindTag(list);
    // A single entry is enough to keep the user's content. A list that exists but has no entries
    // counts as empty and gets the samples.
    if (entries && !entries->FindTags(entry).isEmpty())
        return;
    fill(element);
}

// Overload for fillers that return XML text. The lambda passed on takes a TXMLTag pointer, so it
// can only match the other overload and the call doesn't recurse. Text that can't be parsed is
// logged and the choice of the object goes on.
void FillObjectWhenEmpty(TXMLTag *brick, const QString &object, const QString &list,
                         const QString &entry, const std::function<QString()> &fragment)
{
    FillObjectWhenEmpty(brick, object, list, entry, [&](TXMLTag *element) {
        if (!element->ParseXML(fragment()))
            qWarning("Sample content of \"%s\" not read", qPrintable(object));
    });
}

// The option panel of each kind; the add-object panel for kind 0.
QFrame *ObjectPanel(const TQxFrameBrick &f, int kind)
{
    // The order has to follow FrameBrickObjectElements entry by entry, or the factory would show
    // the options of another kind. An index outside the table gives no panel, which the caller
    // tests for.
    QFrame *const panels[] = {
        f.cpParaAddObject, f.cpParaPic,        f.cpParaTable,      f.cpParaForm,
        f.cpParaMap,       f.cpParaYTVideo,    f.cpParaH5Video,    f.cpParaH5Audio,
        f.cpParaPoll,      f.cpParaML,         f.cpParaTweets,     f.cpParaChart,
        f.cpParaCountdown, f.cpParaVimeoVideo, f.cpParaPercentBar, f.cpParaKeyFigure,
        f.cpParaPostIt,    f.cpParaPlanPrice,  f.cpParaVCard,      f.cpParaTimeline,
        f.cpParaRatings,   f.cpParaLottie,     f.cpParaMultiLinks, f.cpParaTiktok,
        f.cpParaPdfViewer};
    return kind >= 0 && kind < int(std::size(panels)) ? panels[kind] : nullptr;
}

// The poll kind: false when it stops (refused, or the service not set up).
bool ApplyPoll(TQxFrameBrick &f, TXMLTag *brick)
{
    TQxSite &site = *f.FTopic->FParentSite;
    // The site's switch and polls are read where they are: asking adds nothing to the site.
    const TXMLTag *polls = std::as_const(*site.FXMLData).FindTag(u"site.iserv.polls"_s);
    // The switch alone isn't enough: a new poll paragraph takes the site's first poll, so at least
    // one must exist.
    bool ready =
        QxSettings::ReadExisting(site, QxSettings::SiteBase(site), TQxSite::kRowUseISPoll, true) &&
        polls && polls->Count() > 0;
    const bool topicHasPoll = f.FTopic->UseISPoll();
    // The setup dialog opens only when the topic has no poll yet, as a topic that has one is
    // turned down below whatever the state of the service.
    if (!ready && !topicHasPoll) {
        TQxDialogISPollConfigArgs args;
        args.AOwner = &f;
        args.APollIndex = 0;
        if (OpenDialogISPollConfig(args).IsOK()) {
            ready = true;
            site.SetUseISPoll(true);
        }
    }
    // Reached when the dialog was refused, and also when the topic has a poll while the service
    // isn't ready. Nothing has been cleared so far, so putting the list back and loading leaves
    // the old object in place.
    if (!ready) {
        f.RestoreParagObjectCombo();
        f.Load();
        return false;
    }
    if (topicHasPoll) {
        qxMessageDlg(_("Only one poll can be used per topic."), mtWarning, TQxMsgDlgButtons::OK);
        f.RestoreParagObjectCombo();
        return false;
    }
    // All the refusals lie above this line. The old object is dropped only once the new one is
    // certain to be set.
    f.ClearParagObjects(brick);
    f.FTopic->BrickVal_SetFieldUsed(brick, u"poll"_s, true, true);
    // The new poll paragraph takes the site's first poll while it loads.
    const QScopedValueRollback<bool> creating(f.FPollCreate, true);
    f.Load();
    return true;
}

// The mailing-list kind: false when it stops.
bool ApplyMailingList(TQxFrameBrick &f, TXMLTag *brick)
{
    TQxSite &site = *f.FTopic->FParentSite;
    // Either of the two mailing services will do; the configuration dialog is offered only when
    // both are off.
    bool ready = site.UseISMailingList() || site.IsLetrixUsed();
    if (!ready) {
        TQxDialogIServMLConfigArgs args;
        args.AOwner = &f;
        const TQxDialogIServMLConfigResult result = OpenDialogIServMLConfig(args);
        if (result.IsOK()) {
            ready = true;
            // The dialog's one choice sets both switches to opposite values, so exactly one
            // service is on afterwards.
            site.SetUseISMailingList(!result.rbtLetrixMailing);
            site.SetIsLetrixUsed(result.rbtLetrixMailing);
        }
    }
    if (!ready) {
        f.RestoreParagObjectCombo();
        return false;
    }
    const QString current = f.FTopic->ISMailingListUsed();
    // An empty id means that the topic has no mailing paragraph. If the id is this paragraph's
    // own, the choice goes through, so the kind can be chosen again on the paragraph that already
    // holds it.
    if (!current.isEmpty() && current != MailingListParaId(brick)) {
        qxMessageDlg(_("Only one mailing can be used per topic."), mtWarning, TQxMsgDlgButtons::OK);
        f.RestoreParagObjectCombo();
        return false;
    }
    f.ClearParagObjects(brick);
    f.FTopic->BrickVal_SetFieldUsed(brick, u"mailinglist"_s, true, true);
    // Loading records the paragraph as the topic's mailing-list paragraph.
    const QScopedValueRollback<bool> creating(f.FMailingCreate, true);
    f.Load();
    return true;
}

} // namespace

// Builds a script that finds its style element by id, creates it if needed and replaces its text.
// Running it again for the same name thus swaps the sheet instead of stacking a second one. The
// result is a self-calling function, so id and s don't become globals of the page.
QString FrameBrickStyleScript(const QString &name, const QString &css)
{
    QString id = u"qx-style-"_s;
    // Characters other than ASCII letters and digits, "-" and "_" are dropped: "postit" gives
    // qx-style-postit, and "a b" gives qx-style-ab. Names that differ only in dropped characters
    // would share one element.
    for (const QChar c : name)
        if ((c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' || c == u'_')
            id += c;
    // Both texts stand in string literals; their braces are escaped too, so that the editor's
    // "{PARA}" and "{VALUE}" tokens never appear in what the page runs as the sheet.
    const auto literal = [](const QString &text) {
        return EncodeJSONString(text).replace(u'{', u"\\u007B"_s);
    };
    return u"(function(){var id="_s + literal(id) +
           u",s=document.getElementById(id);if(!s){s=document.createElement(\"style\");s.id=id;"
           "document.head.appendChild(s);}s.textContent="_s +
           literal(css) + u";})();"_s;
}

// Without an argument it works on the paragraph being edited. It does nothing during a load, when
// FUpdating is set.
void TQxFrameBrick::ClearParagObjects(TXMLTag *ABrickVal)
{
    if (FUpdating || !FTopic)
        return;
    TXMLTag *brick = ABrickVal ? ABrickVal : FBrickVal;
    if (!brick)
        return;
    ClearParagObject(*FTopic, brick);
}

// Chooses a kind from code rather than by the user's hand. The combo emits its change signal only
// when the index really moves, so the factory is called directly to run in both cases. The
// blocker's scope ends before that call, and the combo's signals work again while the factory
// runs.
void TQxFrameBrick::SetParagObject(int AObjectIndex, TXMLTag *ABrickVal)
{
    {
        // The factory runs once below, whether the list moved or not.
        const QSignalBlocker blocker(cbxParaObj);
        cbxParaObj->setCurrentIndex(AObjectIndex);
    }
    ApplyParagObject(ABrickVal);
}

// Reads the chosen kind from the combo and takes the paragraph through clearing, filling, marking
// the object as used and loading. Kinds that need a service, an address or a picture can stop on
// the way; they return early and so skip the panel, the modified mark and the refresh at the end.
void TQxFrameBrick::ApplyParagObject(TXMLTag *ABrickVal)
{
    if (FUpdating || !FTopic)
        return;
    const int kind = cbxParaObj->currentIndex();
    TXMLTag *brick = ABrickVal ? ABrickVal : FBrickVal;
    // The index is -1 when nothing is chosen in the combo.
    if (kind < 0 || kind >= FrameBrickObjectElements().size() || !brick)
        return;
    TQxSite &site = *FTopic->FParentSite;
    const QString object = FrameBrickObjectElements().at(kind);
    const auto use = [&] { FTopic->BrickVal_SetFieldUsed(brick, object, true, true); };
    // Drops the present object, and sets the frame layout back to 0 for the kinds that ask for it.
    // The others leave the layout as the paragraph had it.
    const auto clear = [&](bool resetLayout) {
        ClearParagObjects(brick);
        if (resetLayout)
            QxSettings::Write(brick, kRowFrame_Layout, 0);
    };
    // The kinds that fill an empty list with samples: clear, fill, use, load.
    const auto listKind = [&](bool resetLayout, const QString &list, const QString &entry,
                              const std::function<QString()> &fragment) {
        // The samples have to be in the paragraph before Load, which would otherwise show an empty
        // list.
        clear(resetLayout);
        FillObjectWhenEmpty(brick, object, list, entry, fragment);
        use();
        Load();
    };

    switch (kind) {
    case 0:
        clear(false);
        Load();
        break;
    case 1: {
        clear(false);
        use();
        Load();
        // Asked before and after the browse dialog, because the user can leave it without
        // choosing. A path alone doesn't count: the file must exist on disk.
        const auto hasPicture = [&] {
            const QString path = FTopic->BrickVal_GetPic(brick, 0, 0, false);
            return !path.isEmpty() && QFileInfo(path).isFile();
        };
        if (!hasPicture())
            OnPictureBrowse(nullptr);
        if (!hasPicture()) {
            RestoreParagObjectCombo();
            cpParaPic->hide();
            return;
        }
        break;
    }
    case 3:
        clear(false);
        FillObjectWhenEmpty(brick, object, u"formfields"_s, u"formfield"_s,
                            [&](TXMLTag *form) { FillSampleForm(form, site); });
        use();
        Load();
        break;
    case 6:
    case 7: {
        clear(false);
        use();
        // Example addresses are written only while the object's "edited" flag is off (video.edited
        // for kind 6, audio.edited for kind 7), so addresses marked as the user's own aren't
        // overwritten when the kind is chosen again.
        if (!brick->ReadBool(object + u".edited"_s, false)) {
            const QString maker = MakerHomeAddress();
            if (kind == 6) {
                QxSettings::Write(brick, kRowPlayers_VideoMp4Address,
                                  maker + u"/goodies/videoh5/oceans.mp4"_s);
                QxSettings::Write(brick, kRowPlayers_VideoWebmAddress,
                                  maker + u"/goodies/videoh5/oceans.webm"_s);
            } else {
                QxSettings::Write(brick, kRowPlayers_AudioMp3Address,
                                  maker + u"/goodies/audioh5/Albino.mp3"_s);
                QxSettings::Write(brick, kRowPlayers_AudioOggAddress,
                                  maker + u"/goodies/audioh5/Albino.ogg"_s);
            }
        }
        Load();
        break;
    }
    case 8:
        if (!ApplyPoll(*this, brick))
            return;
        break;
    case 9:
        if (!ApplyMailingList(*this, brick))
            return;
        break;
    case 10: {
        const QString address = qxInputBox(
            _("Tweets URL"),
            QString(_("Please enter the URL of a twitter page starting with %s"))
                .replace(u"%s"_s, u"https://"_s + QLatin1String(QxHosts::TweetsHost) + u'/'),
            QString());
        // An empty or too short answer, 20 characters or fewer, ends the choice. The question
        // comes before clear, so the paragraph still has its former object at this point.
        if (address.size() <= 20) {
            RestoreParagObjectCombo();
            Load();
            return;
        }
        clear(false);
        use();
        QxSettings::Write(brick, kRowTweets_Address, address);
        Load();
        break;
    }
    case 14:
        listKind(true, u"percentages"_s, u"percentage"_s, PercentFragment);
        break;
    case 15:
        listKind(true, u"keyfigures"_s, u"keyfigure"_s, KeyFigureFragment);
        break;
    case 16: {
        clear(true);
        use();
        TXMLTag *note = brick->FindTag(object, true);
        // A text counts as missing only when there is neither a tag of that name nor a localized
        // string. A tag that exists but is empty stays empty, so a note the user has blanked isn't
        // filled again.
        const auto missing = [&](const QString &name) {
            return !std::as_const(*note).FindTag(name) &&
                   site.ReadLocString(note, name, QString()).isEmpty();
        };
        // The title depends on the text: it's written only along with the sample text, and a note
        // that has a text but no title keeps it that way.
        if (missing(u"text"_s)) {
            site.WriteLocString(note, u"title"_s, u"Zanvo V13"_s);
            site.WriteLocString(note, u"text"_s, GetProductTagline(site.FML_LangISO639, false));
        }
        if (missing(u"author"_s))
            site.WriteLocString(note, u"author"_s, u"Quorel Software"_s);
        Load();
        RunJS(FrameBrickStyleScript(u"postit"_s, TemplateStyleSheet(u"postit.css"_s)));
        break;
    }
    case 17:
        listKind(true, u"planprices"_s, u"planprice"_s, [&] { return PlanPriceFragment(site); });
        // The sheet depends on the paragraph's template and colour, so it's made from the settings
        // as they stand after listKind has run.
        RunJS(FrameBrickStyleScript(
            u"planprice"_s,
            GetPlanPriceTemplateCss(QxSettings::Get(site, brick, kRowPlanPrices_Template),
                                    QxSettings::Get(site, brick, kRowPlanPrices_Color))));
        break;
    case 18:
        listKind(true, u"vcards"_s, u"vcard"_s, [&] { return CardFragment(FTopic->MediaLib()); });
        break;
    case 19:
        listKind(true, u"timelines"_s, u"timeline"_s, [&] { return TimelineFragment(FNow()); });
        RunJS(FrameBrickStyleScript(u"timeline"_s, TemplateStyleSheet(u"timeline.css"_s)));
        break;
    case 20:
        clear(false);
        // Ratings start with layout 5 where the other sample kinds get 0, which is why this case
        // spells out the steps of listKind instead of calling it.
        QxSettings::Write(brick, kRowFrame_Layout, 5);
        FillObjectWhenEmpty(brick, object, u"ratings"_s, u"rating"_s,
                            [&] { return RatingsFragment(site, FNow()); });
        use();
        Load();
        break;
    case 22:
        listKind(true, u"links"_s, u"link"_s, LinksFragment);
        break;
    case 24:
        clear(false);
        use();
        // The size is set before Load so that the panel is filled with it.
        SetPdfViewerSize(brick);
        Load();
        break;
    case 21:
    case 23:
        clear(true);
        use();
        Load();
        break;
    default: // table, map, YouTube, chart, countdown, Vimeo
        clear(false);
        use();
        Load();
        break;
    }
    // Only kinds that went through get here, including kind 0, which shows the add-object panel
    // again.
    if (QFrame *panel = ObjectPanel(*this, kind))
        panel->show();
    FTopic->SetModified(true);
    RefreshParagObject();
}
