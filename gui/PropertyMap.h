#pragma once
// A control's script properties by id, with typed access and change notices: a
// typed setter that changed a value tells the listener (the control) once.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "gui/ScriptProperty.h"

class IPropertyListener {
public:
    virtual ~IPropertyListener() = default;
    virtual void OnPropertyChanged(int propertyId) = 0;
};

class CPropertyMap {
public:
    CPropertyMap() = default;
    CPropertyMap(const CPropertyMap&) = delete;
    CPropertyMap& operator=(const CPropertyMap&) = delete;

    // Each registration first removes the property of that id, so a derived
    // control's registration replaces its base's. The field keeps its value.
    void RegisterInt(int id, int32_t* field);
    void RegisterBool(int id, int32_t* field);
    void RegisterFloat(int id, float* field);
    void RegisterString(int id, std::string* field);
    void RegisterColor(int id, CUiColor* field);
    void RegisterHAlign(int id, int32_t* field);
    void RegisterVAlign(int id, int32_t* field);
    void Remove(int id);
    bool HasProperty(int id) const { return m_props.count(id) != 0; }
    CScriptProperty* Find(int id) const;

    void SetPassToChildren(int id, bool flag);
    void SetAllPassToChildren(bool flag);

    // Iteration in ascending id order: the property and its id, or null and -1 at
    // the end.
    CScriptProperty* First(int* id);
    CScriptProperty* Next(int* id);

    // Typed getters; an absent id answers -1, -1.0, 0, "" (HasProperty tells it
    // from an empty text) and false (for GetColor, which leaves *out alone).
    int32_t GetInt(int id) const;
    float GetFloat(int id) const;
    int32_t GetBool(int id) const;
    std::string GetText(int id) const;
    bool GetColor(int id, CUiColor* out) const;

    // Typed setters: nothing for an absent id; a change calls the listener.
    void SetInt(int id, int32_t value);
    void SetFloat(int id, float value);
    void SetBool(int id, int32_t value);
    void SetText(int id, const char* text);
    void SetColor(int id, const CUiColor& colour);

    void SetListener(IPropertyListener* listener) { m_listener = listener; }

private:
    CScriptProperty* Add(int id);
    void Changed(int id, int result);

    std::map<int, std::unique_ptr<CScriptProperty>> m_props;
    std::map<int, std::unique_ptr<CScriptProperty>>::iterator m_cursor = m_props.end();
    IPropertyListener* m_listener = nullptr;
};
