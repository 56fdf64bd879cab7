#pragma once

// What a published protected page file is made of besides the page: the login guard in front
// (TQxTopic::GenerateProtectWrapper) and the page's HTML behind it, which PHP reads as well.

#include <QString>

// The guard of a protected page whose login cannot be made: it answers 403 and ends the request,
// so that the page behind it is never shown.
QString RefusingProtectGuard();

// HTML that lies in a PHP file outside its code, as PHP outputs it unchanged: every "<?", which
// would open code there (an inline picture's "<?xml", a "<?=" in a text), comes out of an empty
// code block instead.
QString PhpInertHtml(const QString &html);
