/*
 * Keeps one owned CScriptProperty per id in an ordered map. Registration goes through Add, which
 * removes any old property of the id before binding a new one to the field. Typed setters find the
 * property, let it set the value and pass its result to Changed, which notifies the listener only
 * for 1. First and Next walk the map with a stored cursor, which Remove resets when it erases the
 * current property.
 */
#include "gui/PropertyMap.h"

// Any old property of this id is destroyed here, so pointers earlier returned by Find for it no
// longer hold.
CScriptProperty* CPropertyMap::Add(int id) {
    Remove(id);
    auto prop = std::make_unique<CScriptProperty>(id);
    CScriptProperty* raw = prop.get();
    m_props[id] = std::move(prop);
    return raw;
}

void CPropertyMap::RegisterInt(int id, int32_t* field) {
    Add(id)->BindInt(field);
}
void CPropertyMap::RegisterBool(int id, int32_t* field) {
    Add(id)->BindBool(field);
}
void CPropertyMap::RegisterFloat(int id, float* field) {
    Add(id)->BindFloat(field);
}
void CPropertyMap::RegisterString(int id, std::string* field) {
    Add(id)->BindString(field);
}
void CPropertyMap::RegisterColor(int id, CUiColor* field) {
    Add(id)->BindColor(field);
}
void CPropertyMap::RegisterHAlign(int id, int32_t* field) {
    Add(id)->BindHAlign(field);
}
void CPropertyMap::RegisterVAlign(int id, int32_t* field) {
    Add(id)->BindVAlign(field);
}

// Erasing the cursor's property moves the cursor to the end, so a walk in progress ends at its
// next Next instead of stepping from an erased iterator.
void CPropertyMap::Remove(int id) {
    auto it = m_props.find(id);
    if (it == m_props.end())
        return;
    if (m_cursor == it)
        m_cursor = m_props.end();
    m_props.erase(it);
}

CScriptProperty* CPropertyMap::Find(int id) const {
    auto it = m_props.find(id);
    return it == m_props.end() ? nullptr : it->second.get();
}

void CPropertyMap::SetPassToChildren(int id, bool flag) {
    if (CScriptProperty* p = Find(id))
        p->SetPassToChildren(flag);
}

void CPropertyMap::SetAllPassToChildren(bool flag) {
    for (auto& [id, prop] : m_props) prop->SetPassToChildren(flag);
}

CScriptProperty* CPropertyMap::First(int* id) {
    m_cursor = m_props.begin();
    if (m_cursor == m_props.end()) {
        *id = -1;
        return nullptr;
    }
    *id = m_cursor->first;
    return m_cursor->second.get();
}

// At the end the cursor stays there, so repeated calls keep answering null and -1.
CScriptProperty* CPropertyMap::Next(int* id) {
    if (m_cursor != m_props.end())
        ++m_cursor;
    if (m_cursor == m_props.end()) {
        *id = -1;
        return nullptr;
    }
    *id = m_cursor->first;
    return m_cursor->second.get();
}

// -1 can also be a stored value, so only HasProperty tells an absent id apart.
int32_t CPropertyMap::GetInt(int id) const {
    const CScriptProperty* p = Find(id);
    return p ? p->GetInt() : -1;
}
float CPropertyMap::GetFloat(int id) const {
    const CScriptProperty* p = Find(id);
    return p ? p->GetFloat() : -1.0f;
}
int32_t CPropertyMap::GetBool(int id) const {
    const CScriptProperty* p = Find(id);
    return p ? p->GetBool() : 0;
}
std::string CPropertyMap::GetText(int id) const {
    const CScriptProperty* p = Find(id);
    return p ? p->GetText() : std::string();
}
bool CPropertyMap::GetColor(int id, CUiColor* out) const {
    const CScriptProperty* p = Find(id);
    if (!p)
        return false;
    *out = p->GetColor();
    return true;
}

// Only a result of 1 counts as a change; other results from the property's setter, and any result
// without a listener, notify nothing.
void CPropertyMap::Changed(int id, int result) {
    if (result == 1 && m_listener)
        m_listener->OnPropertyChanged(id);
}

void CPropertyMap::SetInt(int id, int32_t value) {
    if (CScriptProperty* p = Find(id))
        Changed(id, p->SetInt(value));
}
void CPropertyMap::SetFloat(int id, float value) {
    if (CScriptProperty* p = Find(id))
        Changed(id, p->SetFloat(value));
}
void CPropertyMap::SetBool(int id, int32_t value) {
    if (CScriptProperty* p = Find(id))
        Changed(id, p->SetBool(value));
}
void CPropertyMap::SetText(int id, const char* text) {
    if (CScriptProperty* p = Find(id))
        Changed(id, p->SetText(text));
}
void CPropertyMap::SetColor(int id, const CUiColor& colour) {
    if (CScriptProperty* p = Find(id))
        Changed(id, p->SetColor(colour));
}
