#pragma once

#include <QString>

class TQxGenerator;
class TQxTopic;
class TXMLTag;

// Picture paragraphs: one picture, or several as a thumbnail viewer, a grid or a carousel. The
// picture list is an operation of TQxTopic.

// The object of a picture paragraph for the paragraph frame; objW is left to the frame, which
// sizes pictures itself.
QString BrickVal_GeneratePicture(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                 QString &objW);
// The HTML of one picture of a paragraph. width 0 or below, an empty onclick or onhover: the
// paragraph's own values. imageInPageIndex places the ribbon of a centred picture.
QString BrickVal_GetPicHtml(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal, int picNum,
                            int width, const QString &onclick, const QString &onhover,
                            bool disableRibbon, bool imageInPageIndex);

// The page functions of the thumbnail viewer and the grids (mpv_showpic, mpv_filterthumbs,
// mpv_updatePaginator, mpv_scrollToItem), for pages that hold a picture list.
QString GetMultiPicViewerScript();
