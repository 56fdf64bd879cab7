#include "editor/uqxEditorHooks.h"

TQxEditorHooks &EditorHooks()
{
    static TQxEditorHooks hooks;
    return hooks;
}

void ResetEditorHooks()
{
    EditorHooks() = TQxEditorHooks{};
}

TQxEditorHookScope::TQxEditorHookScope()
    : FSaved(EditorHooks())
{}

TQxEditorHookScope::~TQxEditorHookScope()
{
    EditorHooks() = FSaved;
}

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
QX_DIALOG_OPENER(DialogLottieFiles)
QX_DIALOG_OPENER(DialogAddLinkList)
QX_DIALOG_OPENER(DialogEditLinkList)
QX_DIALOG_OPENER(DialogGoTopButton)
QX_DIALOG_OPENER(DialogAddProduct)
QX_DIALOG_OPENER(DialogImportCatalogs)
QX_DIALOG_OPENER(DialogExportCatalogs)
QX_DIALOG_OPENER(DialogSiteFields)
QX_DIALOG_OPENER(DialogSelectUserAccounts)
QX_DIALOG_OPENER(DialogIServMLConfig)
QX_DIALOG_OPENER(DialogISPollConfig)
QX_DIALOG_OPENER(DialogIServBlogConfig)

#undef QX_DIALOG_OPENER

void CalEventsImportICSCal(const QString &fileName, TXMLTag *events)
{
    if (const auto &hook = EditorHooks().CalEventsImportICSCal)
        hook(fileName, events);
}
