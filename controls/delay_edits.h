// Delay fields. Each field is the only store of its channel's delay: a count of 48 kHz samples that the
// block packers, the settings file and the delay calculator read and write through the field. The keys
// and the wheel step the count within the firmware's limit, Enter parses the typed text into it, and the
// main window's fields tell the window after every change they make themselves (never after SetDelay).
#pragma once

#include "controls/value_edit.h"

// The count, its accessors and the stepping and commit shared by the main window's delay fields and the
// delay calculator's distance fields.
class CDelayValueEdit : public CValueEdit {
public:
    ~CDelayValueEdit() override = default;

    int GetDelay() const { return m_delay; }
    // The owners' focus-loss commit parses straight into the count.
    int* GetDelayPtr() { return &m_delay; }
    // Unchecked: a delay loaded from a newer processor may lie above the limit the current one allows.
    // Rewrites the text in the field's unit and tells nobody.
    void SetDelay(int samples);

protected:
    // alwaysCm: the calculator's distances, which also report to nobody and move no focus.
    explicit CDelayValueEdit(BOOL alwaysCm = FALSE) : m_alwaysCm(alwaysCm) {}
    // The count's text in the field's unit: centimetres for the calculator's fields, else the window's.
    void WriteDelayText();
    // The main window mirrors a changed delay into a bridged partner; the calculator's fields keep quiet.
    void ReportChange();

    // VK_UP one sample more, up to the firmware's limit; VK_DOWN one less, down to 0.
    void StepValue(UINT key, BOOL fromWheel) override;
    void CommitText() override;
    // The main window picks the neighbour in its ring of delay fields.
    void MoveFocus(UINT key) override;
    BOOL TakesNavigateFocus() const override { return !m_alwaysCm; }

    int m_delay = 0;
    const BOOL m_alwaysCm;

    DECLARE_MESSAGE_MAP()
};

// The twelve delay fields of the main window; they follow the window's delay unit.
class CChannelDelayEdit : public CDelayValueEdit {
public:
    ~CChannelDelayEdit() override = default;

    using CDelayValueEdit::SetDelay;
    // The CH1..CH6 callers pass a second argument that nothing reads.
    void SetDelay(int samples, int ignored);
    // Rewrites the text from the count in the current unit, after the unit was toggled.
    void RefreshText();

protected:
    CChannelDelayEdit() = default;

    DECLARE_MESSAGE_MAP()
};

// CH1..CH6, one class per speaker role.
class CEditDelayFL : public CChannelDelayEdit {
public:
    DECLARE_MESSAGE_MAP()
};

class CEditDelayFR : public CChannelDelayEdit {
public:
    DECLARE_MESSAGE_MAP()
};

class CEditDelayRL : public CChannelDelayEdit {
public:
    DECLARE_MESSAGE_MAP()
};

class CEditDelayRR : public CChannelDelayEdit {
public:
    DECLARE_MESSAGE_MAP()
};

class CEditDelayCenter : public CChannelDelayEdit {
public:
    DECLARE_MESSAGE_MAP()
};

class CEditDelaySubwoofer : public CChannelDelayEdit {
public:
    DECLARE_MESSAGE_MAP()
};

// CH7..CH12: one class, six objects.
class CEditDelay : public CChannelDelayEdit {
public:
    DECLARE_MESSAGE_MAP()
};

// A distance field of the delay calculator: always in centimetres, reports to nobody, and leaves Left and
// Right to the caret.
class CEditDelayCale : public CDelayValueEdit {
public:
    CEditDelayCale() : CDelayValueEdit(TRUE) {}

    DECLARE_MESSAGE_MAP()
};
