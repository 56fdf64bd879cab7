#pragma once

class QObject;
class QWebEngineProfile;
class TQxDesignContext;

// The browser profile of the design view: off the record, so that everything its pages store
// stays in memory and goes with it (the topics step makes one per site), its HTTP cache in
// memory, the program's safe settings, the design pages served under "local://design/" for
// context, and the requests to the web limited to what a design page may show (the local pages
// may reach the web, which the interceptor narrows). The profile owns its handler and
// interceptor; pages on it must go before it.
QWebEngineProfile *MakeDesignProfile(TQxDesignContext *context, QObject *parent = nullptr);
