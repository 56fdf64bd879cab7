#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringView>

class TQxGenerator;

// A site is content that may come from anywhere: in the design view it must not run a script,
// nor drive the program. A design page therefore carries a key, a random text of the design view
// (made anew for every site it shows), and the page's policy lets a script run only when it
// carries the key (as its nonce) or comes from the program's script folder. The program's inline
// handlers carry the key too: they become data attributes whose value begins with the key's mark,
// which the page's handler runner alone runs. The page speaks to the program with a second key,
// its channel key, which the design view changes at every load of the page
// (uqxDesignRequests.h). Content has no way to learn either key before it is shown, and once
// shown it can run nothing to read them.
//
// Every function here gives the plain markup in the other modes, where no key is set.

// Whether key may be a page key: 16 to 64 ASCII letters and digits, so that it goes unescaped
// into an attribute, a script string and the policy.
bool IsPageKey(QStringView key);

// The comment "/*" + key + "*/" that begins the program's inline scripts and handlers.
QString PageKeyMark(const QString &key);

// " nonce=\"key\"" for a script element of a design page; empty elsewhere.
QString ScriptNonce(const TQxGenerator &gen);

// Program-made markup with the nonce given to every script element that has none; as it was
// elsewhere. Never for markup that holds content: its scripts would run.
QString WithScriptNonce(const TQxGenerator &gen, QString markup);

// The start of an inline script element of the program: "<script" + nonce + attributes + ">",
// then the key's mark in a design page (jQuery runs a script it inserts only with the mark).
// attributes starts with a blank when given.
QString ScriptOpen(const TQxGenerator &gen, QStringView attributes = {});

// The start of a handler attribute of the program, up to and with its opening double quote:
// "on" + event + "=\"" elsewhere, "data-znv-on" + event + "=\"" + the key's mark in a design page.
// The value and the closing quote follow as before.
QString HandlerOpen(const TQxGenerator &gen, QLatin1StringView event);

// The start of a design page's head: its policy, the channel key of the page as the generation
// wrote it (a meta "znv-channel", which the design view replaces at every load) and the handler
// runner. Empty elsewhere.
QString DesignHeadGuard(const TQxGenerator &gen);

// What the program's code of a design page begins with once jQuery is there: jQuery runs the
// scripts that HTML it inserts holds only when they carry the key's mark (inline) or come from
// the program's script folder. Empty elsewhere.
QString DesignJQueryGuard(const TQxGenerator &gen);

// Program-made markup with every handler attribute (on + event = quoted value) turned into the
// design page's keyed handler (HandlerOpen); as it was elsewhere. Never for markup that holds
// content's own HTML: its handlers would run.
QString SealHandlers(const TQxGenerator &gen, const QString &markup);

// The design page's functions that speak to the program: `appmsg` (a message, through the
// browser's prompt, which carries the channel key as its question) and `appconfirm` (a question
// in the program's box, the text after the channel key). Empty elsewhere.
QString DesignChannelCode(const TQxGenerator &gen);

// The confirm text prefix by which the program knows its own page's question.
QString PageKeyConfirmPrefix(const QString &key);
