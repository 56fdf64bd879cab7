#pragma once

class QWidget;
class TQxTopicList;

// Fills a topic selector (a list box or a combo box; other controls are left alone):
// "Add a new topic" first, then every topic that is not an external link, by name, with the
// topic as the entry's data.
void FillListCtrl(const TQxTopicList &ATopicList, QWidget *AListCtrl);
