// The application's System object (profile strings, read from and written
// to the registry when no file is named) and its list of font names.
#pragma once

#include "platform/win/profile.h"  // first: its GetPrivateProfileString macro renames the wrapper below the same way everywhere
#include "platform/word/om/wordom.h"

namespace Word {

struct System : IDispatch {
  static constexpr IID iid = VORM_GUID("{C5A2041D-EB79-4C13-8DB3-E72391385825}");
  // With an empty FileName, Section is a registry key path
  // ("HKEY_CURRENT_USER\Software\...") and Key a value name; otherwise a
  // section and key of that profile file. Reading what is not there gives "".
  virtual HRESULT get_PrivateProfileString(BSTR FileName, BSTR Section, BSTR Key, BSTR* value) = 0;
  virtual HRESULT put_PrivateProfileString(BSTR FileName, BSTR Section, BSTR Key, BSTR value) = 0;
  _bstr_t GetPrivateProfileString(const _bstr_t& FileName, const _bstr_t& Section, const _bstr_t& Key) {
    BSTR v = nullptr;
    VORM_WORD_CHECK(get_PrivateProfileString(static_cast<BSTR>(FileName), static_cast<BSTR>(Section),
                                             static_cast<BSTR>(Key), &v));
    return _bstr_t(v, false);
  }
  void PutPrivateProfileString(const _bstr_t& FileName, const _bstr_t& Section, const _bstr_t& Key,
                               const _bstr_t& value) {
    VORM_WORD_CHECK(put_PrivateProfileString(static_cast<BSTR>(FileName), static_cast<BSTR>(Section),
                                             static_cast<BSTR>(Key), static_cast<BSTR>(value)));
  }
};

struct FontNames : IDispatch {
  static constexpr IID iid = VORM_GUID("{8D8DDEC6-0529-4D78-9251-91512F6F2C11}");
  VORM_WORD_GET(LONG, Count)
  virtual HRESULT raw_Item(LONG index, BSTR* name) = 0;
  _bstr_t Item(LONG index) {
    BSTR v = nullptr;
    VORM_WORD_CHECK(raw_Item(index, &v));
    return _bstr_t(v, false);
  }
};

}  // namespace Word
