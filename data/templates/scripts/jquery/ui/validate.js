/* Date checks and conversions of the date fields of forms. The fields are filled by the date
   picker in the short date format ("L") of the page language; the site receives them in its own
   date format. Needs moment.js (loaded later on the page, used only when a function runs). */

/* The moment.js locale of a picker language ("fr", "pt-BR"); English without one. */
function qxDateLocale(lang) {
  return lang ? String(lang).toLowerCase() : "en";
}

/* The short date format of the picker language in moment.js notation ("DD/MM/YYYY"). */
function qxDateFormat(lang) {
  if (typeof moment === "undefined") return "";
  var data = moment.localeData(qxDateLocale(lang)) || moment.localeData("en");
  return data.longDateFormat("L");
}

function qxParseDate(value, lang) {
  return moment(String(value).trim(), qxDateFormat(lang), qxDateLocale(lang), true);
}

/* Empty when the value is a date of the picker language, else the expected format with a
   two-digit year mark ("DD/MM/YY"), which the form's alert writes out in full. */
function validDate(value, lang) {
  if (typeof moment === "undefined") return "";
  if (qxParseDate(value, lang).isValid()) return "";
  return qxDateFormat(lang).replace("YYYY", "YY");
}

/* The same for a range "start - end" whose end does not come before its start. */
function validDateRange(value, lang) {
  if (typeof moment === "undefined") return "";
  var parts = String(value).split(" - ");
  if (parts.length == 2) {
    var start = qxParseDate(parts[0], lang), end = qxParseDate(parts[1], lang);
    if (start.isValid() && end.isValid() && !end.isBefore(start)) return "";
  }
  return qxDateFormat(lang).replace("YYYY", "YY");
}

/* The value written in the site's date format ("dd/mm/yyyy"); a value that is no date of the
   picker language stays as it is. */
function convertDateToUserFormat(value, lang, userFormat) {
  if (typeof moment === "undefined" || !value) return value;
  var date = qxParseDate(value, lang);
  return date.isValid() ? date.format(String(userFormat).toUpperCase()) : value;
}

function converDateRangeToUserFormat(value, lang, userFormat) {
  if (!value) return value;
  var parts = String(value).split(" - ");
  for (var i = 0; i < parts.length; i++)
    parts[i] = convertDateToUserFormat(parts[i], lang, userFormat);
  return parts.join(" - ");
}
