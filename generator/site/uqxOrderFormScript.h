#pragma once

// The order form script of the cart files ("_qxsc/qxsc.custform" + language + ".js"): the
// fields of the order form as rows of 13 values, their checks and the block lists.

#include <QString>

class TQxCartRun;

// The ids the form already uses ("<email><firstname>..."), which new field ids avoid.
struct TQxFormFieldIds
{
    QString Used;
};

// One row of the form's field array: "[ " + the 13 values joined by ", " + " ]". Every text
// arrives raw and leaves as one complete string literal; the type as a bare word the cart
// scripts define (a stored type that cannot stand as such a word becomes "CIF_TYPE_EDIT"). The
// validator is a keyword ("email", "null" ...), a pattern or a prompt; the size a number,
// "CIF_RADIOBTN_INLINE", empty, or the length limits "47;min;max[;lines]".
QString FormatFormFieldRow(TQxCartRun &run, TQxFormFieldIds &ids, const QString &id,
                           const QString &label, const QString &name, const QString &type,
                           const QString &hint, bool standard, bool required, bool confirm,
                           const QString &validator, const QString &size,
                           const QString &defaultValue, const QString &choices, bool hidden);
// The id of a custom field from its label (which may lose its "((id))" part); recorded as used.
QString MakeFieldId(TQxFormFieldIds &ids, QString &label);
// The rows of the custom fields joined by "," + CR LF.
QString BuildCustomFieldRows(TQxCartRun &run, TQxFormFieldIds &ids);
// The lines of the text between and around "|" ("|a@b.c|d@e.f|"), as the client looks an
// entry up; empty for a blank text.
QString MakePipeList(const QString &text);
