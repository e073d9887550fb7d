#pragma once

// The two property sources that give the table widgets their behaviour.
//
// CNOLTableBaseHandler, part of every table: it answers nothing; it hears cell text commits, focus changes, edit
// start and end, resize starts, the auto-fill's release, pointer events on cells (turned into the table's mouse
// hooks) and, once switched on, the clipboard keys.
//
// CNOLTableHandler, part of every self-contained table: it answers the engine's structure and cell questions
// through hooks a subclass overrides (by default 10 rows of handles 100 on and 2 columns of handles 1 on, every
// cell reading "empty"), and drives the in-cell line editor from the keyboard.
//
// Colours are 0xBBGGRR integers (red in the low byte), handed to the engine as NGrid::TRgbColor.

#include "platform/ngrid/core/Interfaces.h"
#include "platform/ngrid/core/PropertySource.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lt::gui {
class CPixmap;
}

namespace NOL::GRIDCTRL {

class ITableBase;

class CNOLTableBaseHandler : public NGrid::IPropertySource {
public:
    explicit CNOLTableBaseHandler(ITableBase& table);

    bool setProperty(NGrid::KController& engine, int code, const NGrid::TVariant& argument,
                     const NGrid::TVariant& value) override;
    bool provides(NGrid::KController& engine, int code) override;
    ~CNOLTableBaseHandler() override;

    // Pressed, with Ctrl: C, V and X; Delete without a modifier asked for.
    virtual bool isCopyKey(const NGrid::SKeyEventData& key);
    virtual bool isPasteKey(const NGrid::SKeyEventData& key);
    virtual bool isCutKey(const NGrid::SKeyEventData& key);
    virtual bool isDeleteKey(const NGrid::SKeyEventData& key);

    // Off (the default), no key is handled.
    void enableClipboardKeys(bool on) { m_clipboardKeys = on; }
    bool clipboardKeysEnabled() const { return m_clipboardKeys; }

private:
    bool cellEvent(NGrid::KController& engine, const NGrid::SCellEventId& event, const NGrid::SCellEventData& data);
    bool clipboardKey(NGrid::KController& engine, const NGrid::SKeyEventData& key);
    bool copy();
    bool paste();

    ITableBase& m_table;
    bool m_clipboardKeys = false;
};

class CNOLTableHandler : public NGrid::IPropertySource {
public:
    explicit CNOLTableHandler(ITableBase& table);

    bool getProperty(NGrid::KController& engine, int code, const NGrid::TVariant& argument,
                     NGrid::TVariant& result) override;
    bool setProperty(NGrid::KController& engine, int code, const NGrid::TVariant& argument,
                     const NGrid::TVariant& value) override;
    bool provides(NGrid::KController& engine, int code) override;
    ~CNOLTableHandler() override;

    // Top-level columns and rows (what the header column and row have as children).
    virtual unsigned getColumnCount();
    virtual unsigned getRowCount();
    virtual std::string getCellText(const NGrid::SCellId& cell);
    // Header row grey 0xD0D0D0, everything else white.
    virtual std::uint32_t getCellColour(const NGrid::SCellId& cell);
    virtual std::uint32_t getTextColour(const NGrid::SCellId& cell);
    virtual bool isColumnHidden(int column);
    virtual bool isRowHidden(int row);
    // False: the cell has no picture.
    virtual bool getCellPixmap(const NGrid::SCellId& cell, lt::gui::CPixmap& pixmap);
    // Valid body cells: no header cell is edited.
    virtual bool isCellEditable(const NGrid::SCellId& cell);
    virtual int getRowHandle(int parent, unsigned index);
    virtual int getColumnHandle(int parent, unsigned index);

    // The background of a selected cell of colour 0xBBGGRR: darkened towards 0x202020 when bright, lightened towards
    // white when dark, half way.
    static std::uint32_t selectedColour(std::uint32_t colour);

private:
    bool keyEvent(NGrid::KController& engine, const NGrid::SKeyEventData& key);
    bool startEditRequest(NGrid::KController& engine, const NGrid::TVariant& value);
    void editEnd(NGrid::KController& engine, const NGrid::TVariant& value);

    ITableBase& m_table;
    std::shared_ptr<NGrid::IFont> m_font;
    int m_editContextHandle = NGrid::kInvalidHandle;
    int m_editContextValue = 0;
};

} // namespace NOL::GRIDCTRL
