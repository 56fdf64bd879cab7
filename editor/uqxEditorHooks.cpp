/*
 * Keeps one program-wide table of replaceable dialog functions and passes the editor's calls to
 * open a dialog through it. Each Open function hands the hook of its own name to OpenDialog, so
 * whatever was last stored in the table takes effect at the next call. Controls bound to a dialog
 * are greyed while their availability test fails, with a tool tip that says why. That test is
 * asked again when the control or a holder of the action is shown or the language changes, so a
 * hook set later is picked up without binding again.
 */
#include "editor/uqxEditorHooks.h"

#include "locale/uqxTranslate.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QWidget>

TQxEditorHooks &EditorHooks()
{
    // Built on the first call, so code that runs during static initialisation can already use the
    // table.
    static TQxEditorHooks hooks;
    return hooks;
}

void ResetEditorHooks()
{
    // The table is assigned over, not replaced, so references obtained from EditorHooks() stay
    // valid and see the emptied hooks.
    EditorHooks() = TQxEditorHooks{};
}

QList<TQxEditorHookState> ListEditorHooks()
{
    const TQxEditorHooks &hooks = EditorHooks();
    QList<TQxEditorHookState> list;
// The two macros turn one shared list of hooks into entries: #Name gives the hook's name as text,
// and the cast tells whether a function is set. A dialog always gets false as its third value,
// while the other kind passes on its HasFallback.
#define QX_LIST_DIALOG(Name) list.append({#Name, static_cast<bool>(hooks.Name), false});
#define QX_LIST_OTHER(Name, Type, HasFallback)                                                     \
    list.append({#Name, static_cast<bool>(hooks.Name), HasFallback});
    QX_EDITOR_HOOKS(QX_LIST_DIALOG, QX_LIST_OTHER)
#undef QX_LIST_OTHER
#undef QX_LIST_DIALOG
    return list;
}

TQxEditorHookScope::TQxEditorHookScope()
    : FSaved(EditorHooks())
{}

TQxEditorHookScope::~TQxEditorHookScope()
{
    // The whole table goes back, so every hook changed during the scope is undone, not just those
    // its owner set. Nested scopes unwind correctly because the inner one is destroyed first.
    EditorHooks() = FSaved;
}

QString DialogUnavailableText()
{
    return _("This dialog is not available yet.");
}

void TellDialogUnavailable(QWidget *from)
{
    // With neither an owner nor an active window this is null, which the cast passes on as null,
    // leading to the search below.
    QWidget *window = from ? from->window() : QApplication::activeWindow();
    auto *main = qobject_cast<QMainWindow *>(window);
    if (!main) {
        // A panel made on its own (or a command with no owner) still reaches the program's
        // main window when there is one.
        for (QWidget *top : QApplication::topLevelWidgets())
            if ((main = qobject_cast<QMainWindow *>(top)))
                break;
    }
    if (main)
        main->statusBar()->showMessage(DialogUnavailableText(), 10000);
    else
        qWarning("%s", qUtf8Printable(DialogUnavailableText()));
}

namespace {

// Holds one control disabled while its dialog is missing. The state the control's own logic
// gives it is followed through the change notifications, so that both conditions combine.
class TQxDialogControlBinding : public QObject
{
public:
    // The binding is a child of its control: it is deleted along with it, and parent() is how the
    // other methods find the control again.
    TQxDialogControlBinding(QObject *control, std::function<bool()> available, bool ownEnabled,
                            const QString &ownToolTip)
        : QObject(control)
        , FAvailable(std::move(available))
        , FOwnEnabled(ownEnabled)
        , FOwnToolTip(ownToolTip)
    {}

    // The control's enabled state and tool tip, from its own and the dialog's.
    void Apply()
    {
        const bool available = FAvailable();
        // The setters below notify at once, which leads back into the two Changed methods. Without
        // this flag the disabling done here would be stored as the control's own state, and the
        // control would stay grey after its dialog became available.
        QScopedValueRollback<bool> applying(FApplying, true);
        const bool enabled = FOwnEnabled && available;
        const QString tip = available ? FOwnToolTip : DialogUnavailableText();
        if (auto *widget = qobject_cast<QWidget *>(parent())) {
            // WA_ForceDisabled is the widget's own setting, whereas isEnabled() is also false
            // under a disabled parent. The attribute is the opposite of enabled, so equal values
            // mean a change is due: not force-disabled (false) while enabled should be false calls
            // setEnabled(false).
            if (widget->testAttribute(Qt::WA_ForceDisabled) == enabled)
                widget->setEnabled(enabled);
            if (widget->toolTip() != tip)
                widget->setToolTip(tip);
        } else if (auto *action = qobject_cast<QAction *>(parent())) {
            if (action->isEnabled() != enabled)
                action->setEnabled(enabled);
            // The status tip stays the action's: some carry the element they act on in it.
            if (action->toolTip() != tip)
                action->setToolTip(tip);
        }
    }

    // A change the control's own logic made.
    void OwnEnabledChanged(bool enabled)
    {
        if (FApplying)
            return;
        FOwnEnabled = enabled;
        Apply();
    }
    void OwnToolTipChanged(const QString &tip)
    {
        // The notice may still be showing when an action reports some unrelated change; storing it
        // would lose the control's real tool tip.
        if (FApplying || tip == DialogUnavailableText())
            return;
        FOwnToolTip = tip;
        Apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(parent());
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::LanguageChange:
            Apply();
            break;
        case QEvent::EnabledChange:
            // For an action, widget is null, so a menu or tool button that holds it never passes
            // its own state off as the action's.
            if (watched == widget)
                OwnEnabledChanged(!widget->testAttribute(Qt::WA_ForceDisabled));
            break;
        case QEvent::ToolTipChange:
            if (watched == widget)
                OwnToolTipChanged(widget->toolTip());
            break;
        default:
            break;
        }
        // The event is only observed; the control still handles it.
        return false;
    }

private:
    std::function<bool()> FAvailable;
    bool FOwnEnabled;
    QString FOwnToolTip;
    bool FApplying = false;
};

} // namespace

void BindDialogControl(QWidget *control, std::function<bool()> available)
{
    if (!control)
        return;
    // The control's own state and tool tip are read before Apply() can alter them.
    auto *binding = new TQxDialogControlBinding(control, std::move(available),
                                                !control->testAttribute(Qt::WA_ForceDisabled),
                                                control->toolTip());
    control->installEventFilter(binding);
    binding->Apply();
}

void BindDialogControl(QAction *control, std::function<bool()> available)
{
    if (!control)
        return;
    auto *binding = new TQxDialogControlBinding(control, std::move(available), control->isEnabled(),
                                                control->toolTip());
    QObject::connect(control, &QAction::enabledChanged, binding,
                     [binding](bool enabled) { binding->OwnEnabledChanged(enabled); });
    // This signal reports a change of any property, so the tool tip is read anew each time; an
    // unchanged one leads to an Apply() that sets nothing.
    QObject::connect(control, &QAction::changed, binding,
                     [binding, control] { binding->OwnToolTipChanged(control->toolTip()); });
    // An action shows in the menus and tool buttons that hold it.
    for (QObject *holder : control->associatedObjects())
        holder->installEventFilter(binding);
    binding->Apply();
}

// Defines one opener per dialog by name alone: DialogWatermark gives OpenDialogWatermark, taking
// TQxDialogWatermarkArgs and returning TQxDialogWatermarkResult. A new line in the list below
// therefore needs a hook and both types under matching names, or it does not compile.
#define QX_DIALOG_OPENER(Name)                                                                     \
    TQx##Name##Result Open##Name(const TQx##Name##Args &args)                                      \
    {                                                                                              \
        return OpenDialog(EditorHooks().Name, args);                                               \
    }

QX_DIALOG_OPENER(DialogBkgImgPos)
QX_DIALOG_OPENER(DialogDeleteTopicGroup)
QX_DIALOG_OPENER(DialogShareButtons)
QX_DIALOG_OPENER(DialogEditLink)
QX_DIALOG_OPENER(DialogOpenMediaPics)
QX_DIALOG_OPENER(DialogPrintSaveAsPdf)
QX_DIALOG_OPENER(DialogWatermark)
QX_DIALOG_OPENER(DialogEditAbbr)
QX_DIALOG_OPENER(DialogBrowseIcon)
QX_DIALOG_OPENER(DialogCalEvents)
QX_DIALOG_OPENER(DialogTopicMenu)
QX_DIALOG_OPENER(DialogSiteMenu)
QX_DIALOG_OPENER(DialogToggleParagConfig)
QX_DIALOG_OPENER(DialogMetaProps)
QX_DIALOG_OPENER(DialogDuplicateItem)
QX_DIALOG_OPENER(DialogParagProps)
QX_DIALOG_OPENER(DialogParagPDFOptions)
QX_DIALOG_OPENER(FormImagePreview)
QX_DIALOG_OPENER(DialogInput)
QX_DIALOG_OPENER(DialogLottieFiles)
QX_DIALOG_OPENER(DialogAddLinkList)
QX_DIALOG_OPENER(DialogEditLinkList)
QX_DIALOG_OPENER(DialogGoTopButton)
QX_DIALOG_OPENER(DialogAddProduct)
QX_DIALOG_OPENER(DialogImportCatalogs)
QX_DIALOG_OPENER(DialogExportCatalogs)
QX_DIALOG_OPENER(DialogMorePrices)
QX_DIALOG_OPENER(DialogCustomSubProducts)
QX_DIALOG_OPENER(DialogDuplicateProductInfo)
QX_DIALOG_OPENER(DialogSiteFields)
QX_DIALOG_OPENER(DialogSelectUserAccounts)
QX_DIALOG_OPENER(DialogIServMLConfig)
QX_DIALOG_OPENER(DialogISPollConfig)
QX_DIALOG_OPENER(DialogIServBlogConfig)
QX_DIALOG_OPENER(DialogEditCard)
QX_DIALOG_OPENER(DialogEditPlanPriceValue)
QX_DIALOG_OPENER(DialogEditTimeline)
QX_DIALOG_OPENER(DialogEditTable)
QX_DIALOG_OPENER(DialogChart)
QX_DIALOG_OPENER(DialogAddParagraph)
QX_DIALOG_OPENER(DialogFormGDPR)
QX_DIALOG_OPENER(DialogFormField)
QX_DIALOG_OPENER(DialogFormSettings)
QX_DIALOG_OPENER(DialogOpenBkgVideo)

#undef QX_DIALOG_OPENER

void CalEventsImportICSCal(const QString &fileName, TXMLTag *events)
{
    // Without a hook nothing is imported and events stays as it was; the caller gets no sign of
    // it.
    if (const auto &hook = EditorHooks().CalEventsImportICSCal)
        hook(fileName, events);
}
