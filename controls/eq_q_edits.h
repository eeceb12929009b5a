// The Q row of the equaliser panel: one field class per band, each editing its band's Q of the channel
// being edited. Steps walk the 112-entry table of Q steps from the stored step index (never from the
// value or the text); a typed Q is stored as typed. Enter commits typed text and copies the band's stored
// Q to the coupled channels every time (with nothing typed, the Q as stored, not as the field rounds it),
// and the arrow and page keys walk the equaliser grid.
#pragma once

#include "controls/value_edit.h"

// What the 31 Q fields share; each band's class fixes its band.
class CBandQEdit : public CValueEdit {
public:
    ~CBandQEdit() override = default;
    // Band index 0..30 (the band number less one).
    int GetBand() const { return m_band; }

protected:
    explicit CBandQEdit(int band) : m_band(band) {}

    void StepValue(UINT key, BOOL fromWheel) override;
    void CommitText() override;
    void MoveFocus(UINT key) override;

    // Formats the stored Q, copies it to the coupled channels, then shows it: the order of a step and
    // of a commit.
    void PropagateAndShow();

    const int m_band;

    DECLARE_MESSAGE_MAP()
};

class CEditQ1 : public CBandQEdit {
public:
    CEditQ1() : CBandQEdit(0) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ2 : public CBandQEdit {
public:
    CEditQ2() : CBandQEdit(1) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ3 : public CBandQEdit {
public:
    CEditQ3() : CBandQEdit(2) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ4 : public CBandQEdit {
public:
    CEditQ4() : CBandQEdit(3) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ5 : public CBandQEdit {
public:
    CEditQ5() : CBandQEdit(4) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ6 : public CBandQEdit {
public:
    CEditQ6() : CBandQEdit(5) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ7 : public CBandQEdit {
public:
    CEditQ7() : CBandQEdit(6) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ8 : public CBandQEdit {
public:
    CEditQ8() : CBandQEdit(7) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ9 : public CBandQEdit {
public:
    CEditQ9() : CBandQEdit(8) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ10 : public CBandQEdit {
public:
    CEditQ10() : CBandQEdit(9) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ11 : public CBandQEdit {
public:
    CEditQ11() : CBandQEdit(10) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ12 : public CBandQEdit {
public:
    CEditQ12() : CBandQEdit(11) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ13 : public CBandQEdit {
public:
    CEditQ13() : CBandQEdit(12) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ14 : public CBandQEdit {
public:
    CEditQ14() : CBandQEdit(13) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ15 : public CBandQEdit {
public:
    CEditQ15() : CBandQEdit(14) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ16 : public CBandQEdit {
public:
    CEditQ16() : CBandQEdit(15) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ17 : public CBandQEdit {
public:
    CEditQ17() : CBandQEdit(16) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ18 : public CBandQEdit {
public:
    CEditQ18() : CBandQEdit(17) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ19 : public CBandQEdit {
public:
    CEditQ19() : CBandQEdit(18) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ20 : public CBandQEdit {
public:
    CEditQ20() : CBandQEdit(19) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ21 : public CBandQEdit {
public:
    CEditQ21() : CBandQEdit(20) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ22 : public CBandQEdit {
public:
    CEditQ22() : CBandQEdit(21) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ23 : public CBandQEdit {
public:
    CEditQ23() : CBandQEdit(22) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ24 : public CBandQEdit {
public:
    CEditQ24() : CBandQEdit(23) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ25 : public CBandQEdit {
public:
    CEditQ25() : CBandQEdit(24) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ26 : public CBandQEdit {
public:
    CEditQ26() : CBandQEdit(25) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ27 : public CBandQEdit {
public:
    CEditQ27() : CBandQEdit(26) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ28 : public CBandQEdit {
public:
    CEditQ28() : CBandQEdit(27) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ29 : public CBandQEdit {
public:
    CEditQ29() : CBandQEdit(28) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ30 : public CBandQEdit {
public:
    CEditQ30() : CBandQEdit(29) {}

    DECLARE_MESSAGE_MAP()
};

class CEditQ31 : public CBandQEdit {
public:
    CEditQ31() : CBandQEdit(30) {}

    DECLARE_MESSAGE_MAP()
};
