// The design page's commands: its buttons on paragraphs, object values, items, page footers,
// group pages and the page header.

#include "editor/topics/fqxMainFrameTopics.h"

void TQxMainFrameTopics::MsgNewTopic(const QString &) {}
void TQxMainFrameTopics::MsgOpenUrl(const QString &) {}
void TQxMainFrameTopics::MsgEditMetaAuthor(const QString &) {}
void TQxMainFrameTopics::MsgItemsAdd(const QString &) {}
void TQxMainFrameTopics::MsgChangedPicture(const QString &) {}
void TQxMainFrameTopics::MsgNewPara(const QString &) {}
void TQxMainFrameTopics::MsgNewPanel(const QString &) {}
void TQxMainFrameTopics::MsgEditTable(const QString &) {}
void TQxMainFrameTopics::MsgEditRelProd(const QString &) {}
void TQxMainFrameTopics::MsgEditPct(const QString &) {}
void TQxMainFrameTopics::MsgEditKeyFigure(const QString &) {}
void TQxMainFrameTopics::MsgEditVCard(const QString &) {}
void TQxMainFrameTopics::MsgEditRating(const QString &) {}
void TQxMainFrameTopics::MsgEditTimeline(const QString &) {}
void TQxMainFrameTopics::MsgEditPriceBox(const QString &) {}
void TQxMainFrameTopics::MsgBrickToolbar(const QString &) {}
void TQxMainFrameTopics::MsgItemsSortStart(const QString &) {}
void TQxMainFrameTopics::MsgItemsSortSave(const QString &) {}
void TQxMainFrameTopics::MsgItemsSortCancel(const QString &) {}
void TQxMainFrameTopics::MsgEditCalEvents(const QString &) {}
void TQxMainFrameTopics::MsgItemsGridView(const QString &) {}
void TQxMainFrameTopics::MsgItemsImport(const QString &) {}
void TQxMainFrameTopics::MsgItemsExport(const QString &) {}
void TQxMainFrameTopics::MsgBkVideoInfo(const QString &) {}
void TQxMainFrameTopics::MsgEditMenu(const QString &) {}
void TQxMainFrameTopics::MsgClausiva(const QString &) {}
void TQxMainFrameTopics::MsgMultipageDialog(const QString &) {}
void TQxMainFrameTopics::MsgMultipageDelete(const QString &) {}
void TQxMainFrameTopics::MsgMetaGroupItem(const QString &) {}
void TQxMainFrameTopics::MsgDupGroupItem(const QString &) {}
void TQxMainFrameTopics::MsgRemGroupItem(const QString &) {}
void TQxMainFrameTopics::MsgDelGroupItem(const QString &) {}
void TQxMainFrameTopics::MsgToTopButton(const QString &) {}
void TQxMainFrameTopics::MsgLocalMenu(const QString &) {}
void TQxMainFrameTopics::MsgSelThemeElement(const QString &) {}
void TQxMainFrameTopics::MsgMessageDlg(const QString &) {}

void TQxMainFrameTopics::MsgLoadComplete(const QString &)
{
    // A new page ends every inline editing of the former one.
    FValuesBeforeEditing.clear();
    emit DesignPageCompleted();
}
