/*
 * Fills a list box or combo box with the topics of a list, behind an entry for adding a new one.
 */
#include "model/widgets/uqxTopicListControls.h"

#include "locale/uqxTranslate.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QComboBox>
#include <QListWidget>

void FillListCtrl(const TQxTopicList &ATopicList, QWidget *AListCtrl)
{
    auto *listBox = qobject_cast<QListWidget *>(AListCtrl);
    auto *comboBox = qobject_cast<QComboBox *>(AListCtrl);
    if (listBox)
        listBox->clear();
    if (comboBox)
        comboBox->clear();
    for (TQxTopic *topic : ATopicList.Topics()) {
        if (topic->GetType() == QLatin1String("external"))
            continue;
        // The entry carries a plain pointer and owns nothing, so the topic must outlive its use
        // through the entry.
        const QVariant data = QVariant::fromValue(static_cast<void *>(topic));
        if (listBox) {
            auto *entry = new QListWidgetItem(topic->TopicName(), listBox);
            entry->setData(Qt::UserRole, data);
        } else if (comboBox) {
            comboBox->addItem(topic->TopicName(), data);
        }
    }
    // Inserted at index 0 after the loop and without data, which tells it apart from the topic
    // entries.
    const QString addTopic = _("Add a new topic");
    if (listBox)
        listBox->insertItem(0, addTopic);
    else if (comboBox)
        comboBox->insertItem(0, addTopic);
}
