#pragma once

#include <QString>

class QComboBox;
class QListWidget;
class QRadioButton;
class TQxPayment;

// The standard list controls of the payment dialogs filled from a payment mode's values, and
// read back. They hold no state.

// Fills the combo box with the labels of a "|" list and selects the one equal to the current
// value (any case), else the first; a combo box of an empty list stays empty.
void FillComboWithFieldList(QComboBox *combo, const QString &list, const QString &current);
// Captions the two radio buttons from a list of two entries and checks the one whose value is
// the current value; the value of each is kept in its "PaymentValue" property.
void FillRadioPairWithFieldList(QRadioButton *first, QRadioButton *second, const QString &list,
                                const QString &current);
// The site's topics, after "<not defined yet>", with the one of that uid selected.
void FillComboWithTopics(QComboBox *combo, const QString &topicUid);
// The uid of the topic selected; empty for "<not defined yet>" or no selection.
QString GetComboTopicUID(const QComboBox *combo);
// The list box holds the entries of the text cut at the separator.
void FillListBoxWithLines(QListWidget *list, const QString &text, const QString &separator);
// Single or multiple selection after the field's separator, and the entries of its value
// selected.
void FillListBoxWithFieldList(QListWidget *list, const TQxPayment &payment,
                              const QString &fieldName);
