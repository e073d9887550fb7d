#pragma once

// The target of a command-status request: the host makes one per menu item or button and hands it over; the
// engine answers through it. Used across modules only through its virtual functions.

#include "platform/WinTypes.h"

#include <string>
#include <vector>

// The handler information a host may pass with a command; the engine never reads it.
struct AFX_CMDHANDLERINFO;

class CCmdUI {
public:
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL on = TRUE) = 0;
    // 0 clears the check mark, 1 sets it, 2 shows the item as undetermined.
    virtual void SetCheck(int check = 1) = 0;
    virtual void SetRadio(BOOL on = TRUE) = 0;
    virtual void SetText(const char* text) = 0;
};

// Records every answer in order, for tests and for the stand-in host's scripted status checks.
class CRecordingCmdUI : public CCmdUI {
public:
    enum class Call { Enable, SetCheck, SetRadio, SetText };
    struct Answer {
        Call call;
        int value = 0;    // the flag or check state; 0 for a text
        std::string text; // SetText only

        friend bool operator==(const Answer&, const Answer&) = default;
    };

    void Enable(BOOL on = TRUE) override { answers.push_back({Call::Enable, on ? 1 : 0, {}}); }
    void SetCheck(int check = 1) override { answers.push_back({Call::SetCheck, check, {}}); }
    void SetRadio(BOOL on = TRUE) override { answers.push_back({Call::SetRadio, on ? 1 : 0, {}}); }
    // A null text is recorded as an empty one.
    void SetText(const char* text) override { answers.push_back({Call::SetText, 0, text ? text : ""}); }

    std::vector<Answer> answers;
};
