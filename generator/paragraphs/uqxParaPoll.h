#pragma once

#include <QString>

class TQxGenerator;
class TQxSite;
class TQxTopic;
class TXMLTag;

// The form of the site's poll polluid: its heading and introduction, one radio button per
// choice, the vote button and the results link. Published, it posts to the poll service of the
// language being generated and hands the page its start-up code; elsewhere the form and its
// buttons only say that polls work online. Empty when no poll in use has that uid or it offers
// fewer than two choices.
QString GeneratePoll(TQxGenerator &gen, TQxSite &site, const QString &polluid);
// The poll object of a paragraph (the poll its "poll.uid" names) for the frame's dispatch.
QString BrickVal_GeneratePoll(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                              QString &objW);
