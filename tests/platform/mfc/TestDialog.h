#pragma once

// The tests' own dialog template (TestDialog.rc): its id and the placeholder's place in dialog units. Plain macros,
// so that the resource compiler reads them too.

#define TEST_DIALOG_ID 750
#define TEST_PLACEHOLDER_X 7
#define TEST_PLACEHOLDER_Y 64
#define TEST_PLACEHOLDER_WIDTH 150
#define TEST_PLACEHOLDER_HEIGHT 56
