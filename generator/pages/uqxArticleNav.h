#pragma once

#include <QString>

class TQxGenerator;
class TQxTopic;

// The navigation bar between the pages of an article (the pages of one group that is no
// portal), above (bTop) or below the content, in the form the group asks for ("combo",
// "prevnext", "summary"); empty when the topic has none. TQxTopic::GetTopicMultipageNavigationBar
// forwards here.
QString GetTopicMultipageNavigationBar(TQxGenerator &gen, TQxTopic &topic, bool bTop);
