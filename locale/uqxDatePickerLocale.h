#pragma once

// The calendar vocabulary of a language taken from a jQuery UI date-picker locale script: day and
// month names, the date format, the button texts and the week header. The readers work on the
// script's text and accept values in apostrophes or in double quotes (older scripts use the
// former, current ones the latter). A missing entry reads as empty, never as an error.

#include <QDate>
#include <QString>

// The whole script as UTF-8, lines joined by CR LF; empty when the file is missing or cannot be
// read (a broken locale must not stop a page from being generated).
QString ReadDatePickerLocale(const QString &fileName);

// The content between the brackets of a list entry ("monthNames: [" ... "]"). Day lists lose
// their CR LF pairs, month lists every LF, CR and TAB; quotes and commas are kept.
QString DatePickerDayList(const QString &text, const QString &marker);
QString DatePickerMonthList(const QString &text, const QString &marker);
// The n-th item (1 for the first) of such a list, without its quotes and escapes; empty beyond
// the end of the list.
QString DatePickerListItem(const QString &list, int n);

// A button text entry ("closeText:" ...), without its quotes and escapes. A text holding a
// comma of its own ends at that comma.
QString DatePickerButtonText(const QString &text, const QString &marker);
// The "weekHeader" entry without any quote.
QString DatePickerWeekHeader(const QString &text);
// The "dateFormat" entry in jQuery UI notation (yy is the four-digit year).
QString DatePickerDateFormat(const QString &text);
// The quoted "dateFormat" value as a date pattern, for writing dates with FormatDateTimeLCID.
QString DatePickerDatePattern(const QString &text);
// The "showMonthAfterYear" entry is true, in any letter case.
bool DatePickerShowMonthAfterYear(const QString &text);
// One more than the "firstDay" entry (0 Sunday), so 1 stands for Sunday; 1 when none is found.
int DatePickerFirstWeekDay(const QString &text);

// The date in words in a language (two-letter code) with the script's names. The form's first
// character decides: "m" short month, "u" short day and month names, "U" long day and month
// names, anything else the long month name without the day name. The layout follows the
// language's usual order: "March 15, 2024" in English, "15 mars 2024" in French.
QString DatePickerDateInWords(const QString &text, const QString &language, QChar form, QDate date);
