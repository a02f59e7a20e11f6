#pragma once
// The parameter values of compiled item script instructions, one class per kind.
#include <cstdint>
#include <string>

enum ISLParameterKind : int32_t {
    kISLString = 0,
    kISLFloat = 1,
    kISLInteger = 2,
    kISLEvent = 3,
    kISLVariable = 4,
    kISLLabel = 5,
    kISLBool = 6,
};
inline constexpr int kISLParameterKindCount = 7;
// "string", "float", "integer", "event", "variable", "label", "bool".
extern const char* const kISLParameterKindNames[kISLParameterKindCount];

// Events an item program pushes back to its item: 0 FIRE ... 5 NO_BULLETS.
inline constexpr int kISLEventCount = 6;
extern const char* const kISLEventNames[kISLEventCount];
// The program's three variables: 0 CURRENT_BULLETS, 1 MAX_BULLETS, 2 AIM_FX.
inline constexpr int kISLVariableCount = 3;
extern const char* const kISLVariableNames[kISLVariableCount];

class ISLParameter {
public:
    virtual ~ISLParameter() = default;
    virtual int GetKind() const = 0;
};

class ISLStringParameter : public ISLParameter {
public:
    explicit ISLStringParameter(std::string text) : value(std::move(text)) {}
    int GetKind() const override { return kISLString; }
    std::string value;
};

class ISLFloatParameter : public ISLParameter {
public:
    explicit ISLFloatParameter(float v) : value(v) {}
    int GetKind() const override { return kISLFloat; }
    float value;
};

class ISLIntegerParameter : public ISLParameter {
public:
    explicit ISLIntegerParameter(int32_t v) : value(v) {}
    int GetKind() const override { return kISLInteger; }
    int32_t value;
};

class ISLEventParameter : public ISLParameter {
public:
    explicit ISLEventParameter(int32_t e) : value(e) {}
    int GetKind() const override { return kISLEvent; }
    int32_t value;  // 0..5
};

class ISLVariableParameter : public ISLParameter {
public:
    explicit ISLVariableParameter(int32_t v) : value(v) {}
    int GetKind() const override { return kISLVariable; }
    int32_t value;  // 0..2
};

class ISLLabelParameter : public ISLParameter {
public:
    explicit ISLLabelParameter(std::string label) : name(std::move(label)) {}
    int GetKind() const override { return kISLLabel; }
    std::string name;
    int32_t instruction = -1;  // bound by the compiler; -1 until then
};

class ISLBoolParameter : public ISLParameter {
public:
    explicit ISLBoolParameter(int32_t v) : value(v) {}
    int GetKind() const override { return kISLBool; }
    int32_t value;  // 0 or 1
};
