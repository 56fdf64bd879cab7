#pragma once

#include <QChar>
#include <QString>

// Stored dates of form fields turned into what the date picker of a page reads. Shared by the
// form paragraphs and the shop's order form.

// The date written in the target format ("dd.mm.yyyy"): read month first for the source kind
// "dateus" and for a date format that begins with the month ("mm/dd/yyyy", the form's own date
// format of a US site), day first for any other. A two-digit year is taken as 20xx. A text that is no whole
// date keeps its parts, with the target's separator between them; a target format without a
// separator gives the empty text.
QString ConvertFormDate(const QString &date, const QString &sourceKind, const QString &format);

// A moment.js expression for a relative date "+years+days" or "-years-days" ("+1+0", "-0-7"),
// with q around the unit names; empty for anything else, so stored text never reaches a script
// except as the digits of a count.
QString MakeMomentDateExpr(const QString &text, QChar q);
