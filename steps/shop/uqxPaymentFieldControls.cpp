/*
 * Moves values between the text lists of a payment mode or the site's topics and standard Qt
 * controls. Cutting, labelling and matching are left to the payment helpers such as
 * PaymentListLabels() and PaymentRadioPair(); the functions here put the results into the widgets.
 * A list box takes two calls in order: FillListBoxWithLines() makes the rows, then
 * FillListBoxWithFieldList() selects among the rows it finds.
 */
#include "steps/shop/uqxPaymentFieldControls.h"

#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxPayment.h"
#include "model/uqxPaymentFields.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QVariant>

using namespace Qt::StringLiterals;

void FillComboWithFieldList(QComboBox *combo, const QString &list, const QString &current)
{
    combo->clear();
    const QStringList labels = PaymentListLabels(list);
    combo->addItems(labels);
    combo->setCurrentIndex(PaymentComboIndex(labels, current));
}

void FillRadioPairWithFieldList(QRadioButton *first, QRadioButton *second, const QString &list,
                                const QString &current)
{
    const TQxPaymentRadioPair pair = PaymentRadioPair(list, current);
    // A list that gives no valid pair leaves both buttons as they were, captions and values
    // included.
    if (!pair.Valid)
        return;
    QRadioButton *buttons[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        buttons[i]->setToolTip(QString());
        buttons[i]->setText(pair.Caption[i]);
        buttons[i]->setProperty("PaymentValue", pair.Value[i]);
    }
    // Exclusive buttons cannot be cleared one by one.
    first->setAutoExclusive(false);
    second->setAutoExclusive(false);
    first->setChecked(pair.Checked[0]);
    second->setChecked(pair.Checked[1]);
    first->setAutoExclusive(true);
    second->setAutoExclusive(true);
}

void FillComboWithTopics(QComboBox *combo, const QString &topicUid)
{
    combo->clear();
    combo->addItem(_("<not defined yet>"), QString());
    // Row 0 is the undefined entry; it stays selected for an empty uid and for one no topic has.
    int selected = 0;
    const TQxSite *site = QxMainServices().FCurrentSite;
    const TQxTopicList *topics = site ? site->FTopicList.get() : nullptr;
    for (int i = 0; topics && i < topics->Count(); ++i) {
        const TQxTopic *topic = topics->Topic(i);
        QString caption = topic->TopicName();
        const QString plainTitle = topic->TopicTextTitle();
        // A topic named "Contact" and titled "Contact us" reads "Contact (Contact us)"; titled
        // "contact" it reads just "Contact".
        if (!plainTitle.isEmpty() && topic->TopicTitle().compare(caption, Qt::CaseInsensitive) != 0)
            caption += u" ("_s + plainTitle + u')';
        combo->addItem(caption, topic->GetTopicUID());
        if (!topicUid.isEmpty() && topic->GetTopicUID() == topicUid)
            selected = combo->count() - 1;
    }
    combo->setCurrentIndex(selected);
}

QString GetComboTopicUID(const QComboBox *combo)
{
    // Covers row 0 and the -1 of a combo box without a selection.
    if (combo->currentIndex() <= 0)
        return {};
    return combo->currentData().toString();
}

void FillListBoxWithLines(QListWidget *list, const QString &text, const QString &separator)
{
    list->clear();
    list->addItems(SplitPaymentList(text, separator));
}

void FillListBoxWithFieldList(QListWidget *list, const TQxPayment &payment,
                              const QString &fieldName)
{
    const QString separator =
        payment.GetFieldInfo(fieldName, TQxPaymentFieldInfo::PAYMENT_FIELD_MULTISELSEP);
    // The mode comes before the selecting: in single selection each row selected clears the one
    // before.
    list->setSelectionMode(separator.isEmpty() ? QAbstractItemView::SingleSelection
                                               : QAbstractItemView::MultiSelection);
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text();
    const QString value = payment.GetFieldInfo(fieldName, TQxPaymentFieldInfo::PAYMENT_FIELD_VALUE);
    for (int row : PaymentSelectedRows(entries, value, separator))
        list->item(row)->setSelected(true);
}
