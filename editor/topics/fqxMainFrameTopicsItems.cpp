// Deleting topics and groups, and the commands of the item and group menus.

#include "editor/topics/fqxMainFrameTopics.h"

void TQxMainFrameTopics::btnRubDeleteClick(QObject *) {}
void TQxMainFrameTopics::mnuAddItemClick(QObject *) {}
void TQxMainFrameTopics::mnuArrangeItemsClick(QObject *) {}
void TQxMainFrameTopics::mnuGridviewClick(QObject *) {}
void TQxMainFrameTopics::mnuImportProductsClick(QObject *) {}
void TQxMainFrameTopics::mnuExportProductsClick(QObject *) {}
void TQxMainFrameTopics::mnuPicsWatermarkClick(QObject *) {}
void TQxMainFrameTopics::mnuDeleteItemClick(QObject *) {}
void TQxMainFrameTopics::mnuDuplicateItemClick(QObject *) {}
void TQxMainFrameTopics::mnuTopicItemChangePictureClick(QObject *) {}
void TQxMainFrameTopics::mnuDuplicateProdInfoClick(QObject *) {}
void TQxMainFrameTopics::mnuTopicItemsMoveupClick(QObject *) {}
void TQxMainFrameTopics::mnuTopicItemsMovedownClick(QObject *) {}
void TQxMainFrameTopics::mnuEditGroupItemTextClick(QObject *) {}
void TQxMainFrameTopics::mnuGroupItemMoveUpClick(QObject *) {}
void TQxMainFrameTopics::mnuGroupItemMoveDownClick(QObject *) {}
void TQxMainFrameTopics::mnuGroupItemDuplicateClick(QObject *) {}
void TQxMainFrameTopics::mnuGroupItemEditMetaClick(QObject *) {}
void TQxMainFrameTopics::mnuGroupItemUngroupClick(QObject *) {}
void TQxMainFrameTopics::mnuGroupItemDeleteClick(QObject *) {}
void TQxMainFrameTopics::DeleteGroupOrTopic(TQxTopic *, bool, bool) {}
