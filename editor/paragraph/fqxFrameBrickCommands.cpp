// The paragraph commands: duplicate, move, delete, add, width and layout of the page's rows, and
// the value editors of the list-based objects.

#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/paragraph/uqxParaLayoutScript.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "app/fqxDialogSME.h"
#include "editor/topics/uqxChromiumView.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>

#include <stdexcept>

using namespace Qt::StringLiterals;

void TQxFrameBrick::ConnectCommandButtons()
{
    // Each button hands itself over: the add and move handlers tell their buttons apart by it.
    const auto command = [this](QToolButton *button, void (TQxFrameBrick::*handler)(QObject *)) {
        connect(button, &QToolButton::clicked, this,
                [this, button, handler] { (this->*handler)(button); });
    };
    command(sbtDupBrick, &TQxFrameBrick::sbtDupBrickClick);
    command(sbtAddBrick, &TQxFrameBrick::sbtAddBrickClick);
    command(sbtAddPanel, &TQxFrameBrick::sbtAddBrickClick);
    command(sbtDelBrick, &TQxFrameBrick::sbtDelBrickClick);
    command(sbtMoveBrickUp, &TQxFrameBrick::sbtMoveBrickUpClick);
    command(sbtMoveBrickDown, &TQxFrameBrick::sbtMoveBrickDownClick);
    command(sbtToggleParag, &TQxFrameBrick::sbtToggleParagClick);
    command(sbtToggleParagOff, &TQxFrameBrick::sbtToggleParagClick);
    command(sbtTopicItemsProps, &TQxFrameBrick::sbtTopicItemsPropsClick);
}

void TQxFrameBrick::sbtToggleParagClick(QObject *)
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    const bool folds = !FTopic->BrickVal_IsToggleTitle(FBrickVal);
    FTopic->BrickVal_SetToggleTitle(FBrickVal, folds);
    sbtToggleParag->setVisible(!folds);
    sbtToggleParagOff->setVisible(folds);
    FTopic->SetModified(true);
    // The paragraph shown again opens its sections; a folding one is folded by its script.
    ReplaceParagInPage(true, false);
    UpdateParaLayout();
    if (folds)
        ApplyToggleOnParag(FBrickVal);
}

void TQxFrameBrick::onQueryDelBrick()
{
    if (FUpdating || !FTopic || !FBrickVal || FParaHandle.isEmpty())
        return;
    // The page asks with the paragraph marked, so the user sees which one goes; its answer
    // comes back as the page's own delete message.
    const bool panel = TQxTopic::BrickVal_GetPos(FBrickVal) == 2;
    const QString question =
        panel ? _("Delete the selected panel ?") : _("Delete the selected paragraph ?");
    RunJS(u"$(\"{PARA}\").addClass(\"lve-selected-warn\");if(appconfirm(\"{VALUE}\"))appmsg("_s +
              EncodeJSONString(u"brick_del("_s + FParaHandle + u')') +
              u");$(\"{PARA}\").removeClass(\"lve-selected-warn\")"_s,
          question);
}

void TQxFrameBrick::EditTable()
{
    btnEditTableClick();
}

void TQxFrameBrick::btnEditTableClick()
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    TQxDialogEditTableArgs args;
    args.AOwner = this;
    args.ATopic = FTopic;
    args.ABrickVal = FBrickVal;
    args.FMaxCols = updTableCols->maximum();
    // The dialog has replaced the table itself; Cancel wrote nothing.
    if (!OpenDialogEditTable(args).IsOK())
        return;
    FTopic->SetModified(true);
    RefreshParagObject();
}

