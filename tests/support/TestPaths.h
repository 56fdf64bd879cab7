#pragma once

// Folders and programs of the source and build trees that the tests use, read at run time from
// "zanvo_test_paths.txt" beside the test program (the build writes it). They are not compiled in:
// a path in the compiler's command line would differ in every clone of the tree, and ccache
// would then never reuse a clone's objects for the next one.

#include <QString>

// "tests/" of the source tree.
QString TestSourceDir();
// The build's folder of the test catalogues ("catalogue-little.mo" ...).
QString TestCatalogueDir();
// The build's folder of the templates enciphered for the tests.
QString TestEncipheredDir();
// gettext's msgfmt.
QString TestMsgfmtProgram();
// The second program instances the tests start.
QString TestSiteChild();
QString TestInstanceChild();
