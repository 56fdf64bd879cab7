// Adding a paragraph or a sidebar panel: the add dialog's answer written into a new paragraph
// element (or into the page's first paragraph after the page was emptied), the element put in
// its place and shown in the live design page, by script where it can be, by a reload where the
// page's scripts or structure must be made anew.

#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/paragraph/uqxDesignPartGeneration.h"
#include "editor/paragraph/uqxParagInsertScript.h"
#include "editor/paragraph/uqxParagObjectContent.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "app/fqxDialogSME.h"
#include "editor/topics/uqxChromiumView.h"
#include "editor/uqxEditorHooks.h"
#include "generator/pages/uqxArticleNav.h"
#include "generator/paragraphs/uqxParagraphFrame.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxParagraphArchive.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "settings/uqxSettings.h"
#include "theme/uqxTheme.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QToolButton>

#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace {

// The object kinds whose new paragraph needs a second look once it is in the page.
constexpr int kMapObject = 4;
constexpr int kPollObject = 8;
constexpr int kCardObject = 18;

// The element id of a paragraph in the page: its container when it has its picture beside it.
QString PageIdOf(TQxTopic &topic, TXMLTag *brick)
{
    const QString uid = topic.BrickVal_GetUId(brick);
    if (QxSettings::Get(brick, kRowFrame_AsidePosition) != u"no"_s)
        return uid + u"_container"_s;
    return uid;
}

// A template file ("images/" of the templates folder) added to the media library; empty when
// the file is missing or the library refused it (it told the user why).
QString AddTemplateMedia(TQxTopic &topic, const QString &templates, const QString &name)
{
    TQxMediaLib *lib = topic.MediaLib();
    const QString file = templates + u"images/"_s + name;
    if (!lib || !QFileInfo(file).isFile())
        return QString();
    try {
        return lib->AddMedia(file, QString(), QString(), QString(), QString(), 0);
    } catch (const std::runtime_error &error) {
        LogEvent(u"The template file "_s + file + u" could not be added: "_s +
                 QString::fromUtf8(error.what()));
        return QString();
    }
}

// The background options of a text paragraph. True when one of them gave the paragraph a
// background that the page needs a style sheet for.
bool WriteTextOptions(TQxTopic &topic, TXMLTag *brick, const TQxAddParagraphResult &v,
                      const QString &templates)
{
    TQxSite &site = *topic.FParentSite;
    if (v.rbtFullHeight)
        QxSettings::Write(brick, kRowFrame_FullHeight, true);
    if (v.chkUseBkgColor)
        QxSettings::Write(brick, kRowFrame_BkgColor, u"#E0E0E0"_s);
    if (v.rbtMultipleParags && v.chkNoParagMargin)
        QxSettings::Write(brick, kRowFrame_NoMargin, true);

    bool video = false;
    if (v.chkUseBkgVideo) {
        const QString file = templates + u"images/video-bkg.mp4"_s;
        const QString videoUid = AddTemplateMedia(topic, templates, u"video-bkg.mp4"_s);
        if (!videoUid.isEmpty()) {
            video = true;
            QxSettings::Write(site, brick, kRowFrame_BkgVideo, videoUid);
            QxSettings::Write(brick, kRowFrame_BkgVideoSize, QString::number(FileSizeOf(file)));
            const QString stillUid = AddTemplateMedia(topic, templates, u"video-bkg.jpg"_s);
            if (!stillUid.isEmpty())
                QxSettings::Write(site, brick, kRowFrame_BkgPicture, stillUid);
            QxSettings::Write(brick, kRowFrame_BkgFixed, false);
            brick->DeleteTag(u"design.bkg.scale"_s);
            QxSettings::Write(brick, kRowFrame_DarkText, false);
        }
    }
    // A missing template video leaves the picture or the alert to stand in for it.
    if (!video && v.chkUseBkgImage) {
        const QString pictureUid = AddTemplateMedia(topic, templates, u"picture1.png"_s);
        if (!pictureUid.isEmpty()) {
            QxSettings::Write(site, brick, kRowFrame_BkgPicture, pictureUid);
            QxSettings::Write(brick, kRowFrame_BkgOpacity, 5);
            brick->DeleteTag(u"design.bkg.scale"_s);
            QxSettings::Write(brick, kRowFrame_BkgFixed, v.chkUseParallax);
        }
    } else if (!video && v.chkUseBkgAlert) {
        topic.BrickVal_SetCSSParaStyle(brick, u"alert"_s);
        const qsizetype eq = v.cbxParagAlertColor.indexOf(u'=');
        QxSettings::Write(brick, kRowFrame_AlertStyle,
                          eq < 0 ? v.cbxParagAlertColor : v.cbxParagAlertColor.mid(eq + 1));
        QxSettings::Write(brick, kRowFrame_AlertShadow, true);
    }
    return v.chkUseBkgColor || v.chkUseBkgImage || v.chkUseBkgVideo;
}

// The product's picture as the paragraph's picture object.
void WriteProductPicture(TQxTopic &topic, TXMLTag *brick, const TQxAddParagraphResult &v,
                         bool panel)
{
    if (v.GetProductPicMUID.isEmpty())
        return;
    topic.BrickVal_SetFieldUsed(brick, u"picture"_s, true, false);
    topic.BrickVal_AddPicMUID(brick, v.GetProductPicMUID);
    if (!v.GetProductPicBadge.isEmpty())
        QxSettings::Write(brick, kRowPicture_BadgeMUID, v.GetProductPicBadge);
    QxSettings::Write(brick, kRowPicture_Width, 160);
    QxSettings::Write(brick, kRowFrame_Layout, panel ? 0 : 4);
}

// Why a paragraph file could not be imported, for the user.
QString ImportRefusal(const QString &fileName, const QString &reason)
{
    const QString name = u'"' + QDir::toNativeSeparators(fileName) + u'"';
    if (!reason.isEmpty())
        return reason;
    if (!QFileInfo(fileName).isFile())
        return FormatText(_("The paragraph file %s could not be found."), name);
    return FormatText(_("The file %s holds no paragraph that can be imported."), name);
}

} // namespace

void TQxFrameBrick::sbtAddBrickClick(QObject *Sender)
{
    AddBrick(Sender, false);
}

bool TQxFrameBrick::sbtAddBrickFillFirst()
{
    return AddBrick(nullptr, true);
}

bool TQxFrameBrick::AddBrick(QObject *Sender, bool fillFirst)
{
    if (FUpdating || !FTopic || !FTopic->FParentSite || !FTopic->FXMLData)
        return false;
    TQxTopic &topic = *FTopic;
    TQxSite &site = *topic.FParentSite;
    LogEvent(u"Topic, add paragraph : "_s + topic.TopicTextTitle());

    // The editor's paragraph button and no sender add a paragraph; its panel button, the page's
    // panel entry and any other sender a panel.
    const bool panel = !fillFirst && Sender && Sender != sbtAddBrick;
    TQxDialogAddParagraphArgs args;
    args.AOwner = this;
    args.ATopic = FTopic;
    args.AAddWhat = panel ? 2 : 0;
    args.edtParagTitle = AddParagSampleTitle(panel);
    args.mmoParagText = AddParagSampleText(panel);
    if (panel) {
        args.NKLabel1 = _("Add a sidebar panel");
        args.rbtOneParag = AddPanelOneParagCaption(_("A full width paragraph"));
        args.rbtMultipleParags = false;
    }
    const TQxDialogAddParagraphResult answer = OpenDialogAddParagraph(args);
    if (!answer.IsOK())
        return false;
    TQxAddParagraphResult values = answer.Values;
    // Several paragraphs at once are for the page's content only.
    const bool multiple = values.rbtMultipleParags && !panel && !fillFirst;

    TQxAddPortfolio portfolio;
    if (values.rbtObject && values.ContainsObj(u"Photo"_s) && values.ContainsObj(u"zoom"_s))
        portfolio.Portfolio =
            topic.IsPortfolioStyle(portfolio.SpanWidth, portfolio.UseText, FBrickVal);

    TXMLTag *current = FBrickVal;
    TXMLTag *item = nullptr;
    TXMLTag *brick = nullptr;
    if (fillFirst) {
        item = topic.Item_GetEnabledItems().value(0);
        brick = item ? topic.Item_GetBrickVals(item, -1).value(0) : nullptr;
    } else {
        item = FItem && topic.ItemExists(FItem) ? FItem : topic.Item_GetAllItems().value(0);
        brick = item ? topic.BrickVal_Add(item, panel ? 2 : 0) : nullptr;
        if (brick && multiple && !portfolio.Portfolio)
            QxSettings::Write(brick, kRowFrame_Width,
                              values.cbxNbParag == 1   ? 4
                              : values.cbxNbParag == 2 ? 3
                                                       : 6);
    }
    if (!brick)
        return false;

    if (!values.sbtParagBookmark.isEmpty())
        topic.BrickVal_SetAnchorName(brick, values.sbtParagBookmark);
    if (QxSettings::Get(topic, TQxTopic::kRowIsDefaultParagDateUsed))
        QxSettings::Write(brick, kRowFrame_ShowDate, true);
    topic.BrickVal_SetCSSParaStyle(brick, u"qx-parallax"_s);
    QxSettings::Write(site, brick, kRowPara_Title, values.FParagTitle);
    QxSettings::Write(site, brick, kRowPara_Text, values.FParagText);

    int objectKind = -1;
    if (values.rbtText) {
        const QString templates =
            FTemplatesDir ? FTemplatesDir() : ProgramServices().TemplatesDir();
        if (WriteTextOptions(topic, brick, values, templates)) {
            const QString css = topic.BrickVal_GetCssBkgStyles(brick);
            if (!css.isEmpty())
                RunPageScript(FrameBrickStyleScript(u"bkg-"_s + topic.BrickVal_GetUId(brick), css));
        }
    } else if (values.rbtProduct) {
        WriteProductPicture(topic, brick, values, panel);
    } else if (values.rbtImport) {
        QString reason;
        bool imported = false;
        {
            const TNKWaitCursor wait;
            imported = BrickVal_Import(FTopic, values.edtImportParaFile, brick, panel, true, false,
                                       &reason);
        }
        if (!imported) {
            // The paragraph made for the file goes again; the page's only one stays.
            if (!fillFirst)
                topic.BrickVal_Delete(brick);
            qxMessageDlg(ImportRefusal(values.edtImportParaFile, reason), mtError,
                         TQxMsgDlgButtons::OK);
            if (!fillFirst)
                return false;
        }
    } else if (values.rbtObject) {
        objectKind = FillParagObjectContent(topic, brick, values, portfolio, GetUILanguage());
    }

    if (fillFirst) {
        topic.SetModified(true);
        MapToBrickVal(brick);
        if (FView)
            FView->Reload();
        return true;
    }
    // The first panel of a sidebar on the left changes the page's columns: made by the page.
    if (panel && topic.GetPanelCount() == 1 && site.FNewTheme &&
        !site.FNewTheme->GetSidebarRight()) {
        topic.SetModified(true);
        MapToBrickVal(brick);
        if (FView)
            FView->Reload();
        return true;
    }

    // The place among the item's paragraphs and panels together.
    TXMLTag *list = brick->Parent();
    TXMLTags bricks = list->FindTags(u"brickval"_s);
    const qsizetype end = bricks.size() - 1;
    qsizetype target = end;
    const bool currentIsPanel = current && TQxTopic::BrickVal_GetPos(current) == 2;
    if (current && current->Parent() == list &&
        ((Sender == sbtAddBrick && !currentIsPanel) || (Sender == sbtAddPanel && currentIsPanel))) {
        if (values.rbtParagPos0)
            target = 0;
        else if (!values.rbtParagPos2)
            target = bricks.indexOf(current) + 1;
    }

    // A poll model has made its poll already; the factory would take it for a second one of
    // the topic and put the list back.
    if (objectKind >= 0 && objectKind != kPollObject && current)
        SetParagObject(objectKind, brick);

    if (target != end) {
        list->Children.move(list->Children.indexOf(brick),
                            list->Children.indexOf(bricks.at(target)));
        bricks = list->FindTags(u"brickval"_s);
    }

    QString ready;
    {
        TQxDesignPartGeneration generation(site, FDesignLanguage);
        TQxGenerator &gen = generation.Gen;
        const QString html = GenerateBrick(gen, topic, brick, true, false, false);
        ready = gen.FGP_DocReadyJs;
        if (panel) {
            // After the last panel before the new one; none: first.
            TXMLTag *before = nullptr;
            for (qsizetype i = target - 1; i >= 0 && !before; --i)
                if (TQxTopic::BrickVal_GetPos(bricks.at(i)) == 2)
                    before = bricks.at(i);
            const int width = site.FNewTheme ? site.FNewTheme->GetSidebarWidth() : 3;
            RunPageScript(
                AddPanelScript(html, target == end || !before ? QString() : PageIdOf(topic, before),
                               target != end && !before, width));
        } else {
            // The main paragraph the new one follows, or goes before.
            TXMLTag *next = nullptr;
            for (qsizetype i = target + 1; i <= end && !next; ++i)
                if (TQxTopic::BrickVal_GetPos(bricks.at(i)) != 2)
                    next = bricks.at(i);
            if (target < end && target > 0 && current && bricks.indexOf(current) == target - 1) {
                RunPageScript(InsertParagScript(html, PageIdOf(topic, current), false));
                UpdateParaLayout();
            } else if (target == 0 && next) {
                RunPageScript(InsertParagScript(html, PageIdOf(topic, next), true));
                UpdateParaLayout();
            } else {
                const QString navBar = GetTopicMultipageNavigationBar(gen, topic, false);
                if (!navBar.isEmpty())
                    RunPageScript(RemoveBottomNavBarScript());
                if (portfolio.Portfolio && target > 0 && current &&
                    bricks.indexOf(current) == target - 1) {
                    RunPageScript(
                        InsertParagScript(html, PageIdOf(topic, bricks.at(target - 1)), false));
                    UpdateParaLayout();
                } else {
                    RunPageScript(AddParagRowScript(html, target == 0));
                }
                if (!navBar.isEmpty())
                    RunPageScript(AppendBottomNavBarScript(navBar));
            }
        }
    }

    MapToBrickVal(brick);

    if (objectKind == kMapObject) {
        // The map is drawn by its own refresh: its part of the ready script would draw it twice.
        RefreshParagObject();
        ready = ReplaceBetween(ready, u"/*lfstart*/"_s, u"/*lfend*/"_s, QString(), true, true);
    } else if (objectKind == kCardObject && values.chkVCardScrollUsed) {
        RefreshParagObject();
    }
    if (topic.GetToggleParags())
        ApplyToggleOnParag(brick);

    if (multiple) {
        const int copies = qBound(0, values.cbxNbParag, 2) + 1;
        for (int i = 0; i < copies; ++i)
            topic.BrickVal_Duplicate(brick, u"insert"_s);
        topic.SetModified(true);
        if (FView)
            FView->Reload();
        return true;
    }

    RunPageScript(ScrollToParagScript(topic.BrickVal_GetUId(brick)));
    if (!QxSettings::CKEditMode())
        RunPageScript(RecreateInlineEditorsScript());
    topic.SetModified(true);
    if (values.rbtImport && !topic.BrickVal_GetCssBkgStyles(brick).isEmpty()) {
        if (FView)
            FView->Reload();
        return true;
    }
    RunPageScript(ready);
    return true;
}
