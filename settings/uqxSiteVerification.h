#pragma once

#include <QString>

// The two ways a search engine checks that the user owns the site: a tag in every page's head,
// or a file at the site's root. Both values are pasted from the search console, and both end up
// in what is published (the tag verbatim in each page, the name as a file name), so only their
// exact shapes are taken.

// The tag as it is stored: blanks trimmed, apostrophes turned into double quotes. Empty stays
// empty.
QString NormalizeVerificationTag(const QString &text);
// True for `<meta name="google-site-verification" content="…">` or its older "verify-v1" form,
// with a content of letters, digits, "_", "-", "+", "/", "=" and ".", and an optional "/" before
// the final ">". Anything after that ">" (a script riding along) is refused.
bool IsVerificationTag(const QString &normalized);

// The file name as it is stored: blanks trimmed, lower case.
QString NormalizeVerificationFileName(const QString &text);
// True for "google" + letters or digits + ".html", at least 20 characters: one plain file name
// of the output folder, never a path.
bool IsVerificationFileName(const QString &normalized);
