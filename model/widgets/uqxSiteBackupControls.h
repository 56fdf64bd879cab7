#pragma once

class QTreeWidget;
class TQxSite;

// Fills a list view with the backups (".wga") of the site's backup folder: the name, then the
// size, the modification time and the full path; the first one selected.
void FillArchivesList(const TQxSite &site, QTreeWidget *lvwArchives);
