#pragma once

#include <QString>

class TQxTopic;
class TXMLTag;

// Picture paragraphs: one picture, or several as a thumbnail viewer, a grid or a carousel. The
// picture list and the HTML of one picture are operations of TQxTopic.

// The object of a picture paragraph for the paragraph frame; objW is left to the frame, which
// sizes pictures itself.
QString BrickVal_GeneratePicture(TQxTopic &topic, TXMLTag *ABrickVal, QString &objW);

// The page functions of the thumbnail viewer and the grids (mpv_showpic, mpv_filterthumbs,
// mpv_updatePaginator, mpv_scrollToItem), for pages that hold a picture list.
QString GetMultiPicViewerScript();
