// The theme editor's spine in the topics step: the element tree beside the property pages, the
// one road by which every property editor writes a style into the theme and the design page,
// the switch between the full editor and the quick panels, and the undo of all theme changes.

#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKCSSValues.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsText.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "app/sNKColorBox.h"
#include "app/sNKColorDialog.h"
#include "app/uqxDirectoriesDialogs.h"
#include "editor/theme/fqxDialogSliderOptions.h"
#include "editor/theme/fqxThemeBoxEditors.h"
#include "editor/theme/fqxThemeFontEditors.h"
#include "editor/theme/fqxThemeOptionEditors.h"
#include "editor/theme/fqxThemeQuickPanels.h"
#include "editor/theme/fqxThemeSharePanel.h"
#include "editor/theme/fqxThemeSliderPanel.h"
#include "editor/theme/fqxThemeStylePages.h"
#include "editor/theme/fqxThemeTree.h"
#include "editor/topics/uqxChromiumView.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "settings/uqxSettings.h"
#include "theme/uqxTheme.h"
#include "theme/uqxThemeCssCodec.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

void TQxMainFrameTopics::BuildThemeTree()
{
    FThemeTree = new TQxThemeTree(tabEditTheme);
    // The pages sit below the tree, the user choosing how much room each takes.
    if (FThemePages) {
        if (QLayout *layout = tabEditTheme->layout())
            layout->removeWidget(FThemePages);
        FThemeTree->FSplitter->addWidget(FThemePages);
        // The tree keeps room for a few levels of the layout however tall the pages get.
        FThemeTree->tvElements->setMinimumHeight(220);
        FThemeTree->FSplitter->setStretchFactor(0, 1);
        FThemeTree->FSplitter->setStretchFactor(1, 1);
    }
    if (auto *layout = qobject_cast<QVBoxLayout *>(tabEditTheme->layout())) {
        layout->insertWidget(0, FThemeTree);
        // The tree and its pages take the whole height of the page.
        for (int i = 0; i < layout->count(); ++i)
            layout->setStretch(i, i == 0 ? 1 : 0);
    }
    if (auto *layout = qobject_cast<QVBoxLayout *>(tabEditThemeQuick->layout())) {
        FThemeTree->pnlThemeSmartTB->setParent(tabEditThemeQuick);
        layout->insertWidget(0, FThemeTree->pnlThemeSmartTB);
        FThemeTree->pnlThemeSmartTB->show();
    }

    connect(FThemeTree->btnThemeEditMode, &QToolButton::clicked, this,
            [this] { btnThemeEditModeClick(FThemeTree->btnThemeEditMode); });
    connect(FThemeTree->btnThemeSmartMode, &QToolButton::clicked, this,
            [this] { btnThemeSmartModeClick(FThemeTree->btnThemeSmartMode); });
    btnThemeUndo->setToolTip(QString::fromUtf8(N_("Undo All Theme Changes")));
    connect(btnThemeUndo, &QToolButton::clicked, this, [this] { btnThemeUndoClick(btnThemeUndo); });
    // Every change of the selection fills the pages, whoever made it: the user, the design page
    // or the code.
    connect(FThemeTree->tvElements->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { tvElementsChange(); });
    FSetSelectedElementStyle = [this](const QString &prop, const QString &value) {
        SetSelectedElementStyle(prop, value);
    };
    if (FThemePages)
        FBoxEditors =
            new TQxThemeBoxEditors(*FThemePages, FUpdating, FSetSelectedElementStyle, this);
    if (TQxMainForm *main = MainWindow())
        connect(main, &TQxMainForm::AfterSiteOpened, this, [this] { RefreshThemeTree(); });
}

TQxThemeFontHost TQxMainFrameTopics::ThemeFontHost()
{
    TQxThemeFontHost host;
    host.SetStyle = [this](const QString &prop, const QString &value) {
        SetSelectedElementStyle(prop, value);
    };
    host.Selector = [this] { return FThemeTree ? GetSelectedElementSelector() : QString(); };
    host.Theme = [] { return GetCurrentTheme(); };
    host.Site = [this] { return Site(); };
    host.LoadWebFont = [this](const QString &fontFamilies) {
        if (FChromiumView)
            FChromiumView->LoadGoogleFont(fontFamilies);
    };
    host.ReloadPage = [this] { sbtReloadClick(); };
    return host;
}

TQxThemeSliderHost TQxMainFrameTopics::ThemeSliderHost()
{
    TQxThemeSliderHost host;
    host.Theme = [] { return GetCurrentTheme(); };
    host.Site = [this] { return Site(); };
    host.CurrentTopic = [this] { return FCurrentTopic; };
    host.ThemeMode = [] { return QxSettings::ThemeEditing(); };
    host.RunScript = [this](const QString &script) {
        if (FChromiumView)
            FChromiumView->RunJS(script);
    };
    host.ReloadPage = [this] { sbtReloadClick(); };
    host.ChoosePicture = [this](const QString &folder) { return AskWebPicture(this, folder); };
    host.OpenHelp = [this](int linkNumber) { OpenHelpLink(linkNumber); };
    host.SliderOptions = [](QWidget *owner) {
        return ChooseSliderOptions(owner, GetCurrentTheme());
    };
    host.Owner = this;
    return host;
}

void TQxMainFrameTopics::UpdateSlideEnablers()
{
    if (FSliderPanel)
        FSliderPanel->UpdateSlideEnablers();
}

QString TQxMainFrameTopics::GetSelectedElementSelector() const
{
    return TQxTheme::GetElementSelector(FThemeTree->SelectedElement());
}

void TQxMainFrameTopics::SetSelectedElementStyle(const QString &prop, const QString &value)
{
    TQxSite *site = Site();
    TQxTheme *theme = GetCurrentTheme();
    const QString selector = GetSelectedElementSelector();
    if (!site || !theme || selector.isEmpty())
        return;
    // The theme's style sheet would drop such a value on its next writing anyway: the user
    // learns it now, and the page shows nothing the site will not have.
    // A font archive's name ("Name.zip") reaches the sheet as its family's quoted name.
    const QString sheetValue = prop == "font-family"_L1 ? FontFamilyForStyleSheet(value) : value;
    if (!value.trimmed().isEmpty() && !IsSoundCSSDeclaration(prop, sheetValue)) {
        LogRefusedCSSValue(selector + u' ' + prop, value);
        qxMessageDlg(FormatText(_("%s is not valid"), prop + u": "_s + value), mtWarning,
                     TQxMsgDlgButtons::OK);
        return;
    }
    theme->SetStyle(selector, prop, value, site->FML_IsRTL);
    // The bold names follow what the theme styles now.
    FThemeTree->tvElements->viewport()->update();
}

void TQxMainFrameTopics::RefreshThemeTree()
{
    TQxTheme *theme = GetCurrentTheme();
    if (!Site() || !theme)
        return;
    FThemeTree->Fill(theme);
    // Selecting the first node fills its pages.
    FThemeTree->SelectNode(FThemeTree->FirstNode());
    if (FThemePages) {
        const QScopedValueRollback<bool> updating(FUpdating, true);
        FThemePages->FillThemeOptions(theme);
    }
}

void TQxMainFrameTopics::SetThmCurrSelector(const QString &elementId)
{
    FThemeTree->SelectElement(TQxTheme::GetElementIdx(elementId));
}

void TQxMainFrameTopics::SetThemeEditMode(bool bSmart, bool bLoadData)
{
    FThemeTree->btnThemeEditMode->setProperty("Tag", bSmart ? 1 : 0);
    pgcEditor->setCurrentWidget(bSmart ? tabEditThemeQuick : tabEditTheme);
    if (!bLoadData)
        return;
    if (bSmart)
        LoadQuickData();
    else
        tvElementsChange();
}

void TQxMainFrameTopics::btnThemeEditModeClick(QObject *Sender)
{
    const bool quick = FThemeTree->btnThemeEditMode->property("Tag").toInt() == 1;
    // A click toggles the mode; a call without a sender shows the current one again.
    if (quick == (Sender == nullptr))
        SetThemeEditMode(true, true);
    else
        SetThemeEditMode(false, Sender == FThemeTree->btnThemeEditMode);
}

void TQxMainFrameTopics::btnThemeSmartModeClick(QObject *)
{
    btnThemeEditModeClick(FThemeTree->btnThemeEditMode);
}

void TQxMainFrameTopics::btnThemeUndoClick(QObject *)
{
    TQxTheme *theme = GetCurrentTheme();
    if (!theme)
        return;
    if (qxMessageDlg(_("Do you want to cancel all the changes made since your last save ?"),
                     mtWarning, TQxMsgDlgButtons::YesNoCancel) != mrYes)
        return;
    theme->Revert();
    RefreshThemeTree();
    ReloadQuickPanels();
}

void TQxMainFrameTopics::LoadQuickData()
{
    LoadDropMenuChoice();
    TQxSite *site = Site();
    TQxTheme *theme = GetCurrentTheme();
    if (!site || !theme)
        return;
    // Held for the whole filling, and let go also when a step throws.
    const QScopedValueRollback<bool> updating(FUpdating, true);
    if (FQuickPanels)
        FQuickPanels->LoadLogoTexts(*site);
    if (FFontEditors)
        FFontEditors->LoadLogoFields(*theme);
    if (FQuickPanels)
        FQuickPanels->LoadLogoFlags(*site);
    // The header effect, size and colour (only an "rgb" or "hsl" text shows as a colour), the
    // page width and the colour bars.
    if (FOptionEditors)
        FOptionEditors->LoadQuickFields(*theme, site);
    if (chkNoHeaderEffectInDesign)
        chkNoHeaderEffectInDesign->setChecked(ProgramServices().Settings().ReadBool(
            u"General"_s, u"NoEffectsInDesign"_s, false));
    if (chkTopicTitleFullPage)
        chkTopicTitleFullPage->setChecked(theme->GetTopicTitleFullPage());
    if (FSliderPanel)
        FSliderPanel->LoadQuickSlides(*theme);
    if (FThemePages) {
        // The full page's slide fields belong to a slide chosen there.
        FThemePages->edtSlideTitle->clear();
        FThemePages->edtSlideTitle->setEnabled(false);
        FThemePages->mmoSlideText->clear();
        FThemePages->mmoSlideText->setEnabled(false);
    }
    // Social buttons: the quick Facebook and Twitter fields, and the custom links.
    if (FSharePanel)
        FSharePanel->LoadQuickSocial(Site());
}

void TQxMainFrameTopics::tvElementsDragOver(QDragMoveEvent *event)
{
    FThemeTree->tvElementsDragOver(event);
}

void TQxMainFrameTopics::tvElementsDragDrop(QDropEvent *event)
{
    FThemeTree->tvElementsDragDrop(event);
}

void TQxMainFrameTopics::tvElementsAdvancedCustomDrawItem(QStyleOptionViewItem &option,
                                                          const QModelIndex &index)
{
    FThemeTree->tvElementsAdvancedCustomDrawItem(option, index);
}

void TQxMainFrameTopics::tvElementsChange()
{
    if (!FThemePages)
        return;
    TQxThemeStylePages::TFillArgs args;
    args.Theme = GetCurrentTheme();
    args.Site = Site();
    if (const QStandardItem *node = FThemeTree->SelectedNode()) {
        args.ElementIndex = node->data(TQxTheme::ElementIndexRole).toInt();
        args.TreeText = node->text();
    }
    args.TopicFolds = FCurrentTopic && FCurrentTopic->GetToggleParags();
    ++FElementFills;
    FThemePages->FillElement(args);
}

void TQxMainFrameTopics::DoSelectThmNode(const QString &Node)
{
    QStandardItem *node = TQxTheme::FindElementNode(FThemeTree->FModel, Node);
    if (!node) {
        // The page names only the nodes the tree handed out; anything else is no node of ours.
        LogEvent(u"Theme element node not found : "_s + Node.left(40));
        return;
    }
    if (pgcEditor->currentWidget() == tabEditThemeQuick)
        SetThemeEditMode(false, false);
    if (node == FThemeTree->SelectedNode())
        tvElementsChange();
    else
        FThemeTree->SelectNode(node);
}

void TQxMainFrameTopics::OnEditedLanguageChanged()
{
    QWidget *editor = pgcEditor->currentWidget();
    const bool theme = FramePageControl->currentWidget() == tabTopicProps &&
                       (editor == tabEditTheme || editor == tabEditThemeQuick);
    if (!theme) {
        TQxCustomMainForm::OnEditedLanguageChanged();
        return;
    }
    // The topic shows again in the new language, and the theme editor stays where it was.
    OnActivate(true, 1);
    if (pgcEditor->currentWidget() == tabEditTheme)
        tvElementsChange();
    else if (pgcEditor->currentWidget() == tabEditThemeQuick)
        LoadQuickData();
}
