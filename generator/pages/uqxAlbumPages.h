#pragma once

struct TQxPageRun;

// The pages of an album: one per picture, and the index of all pictures as a gallery with the
// picture viewer. Both leave the body in run.sBody and add their scripts to the page
// collections.
void GenerateAlbumItemPage(TQxPageRun &run);
void GenerateAlbumIndexPage(TQxPageRun &run);
