// OpenCommandDialog: the window of the OPEN-command editor. A name field,
// a tree of the domains with the classes that can be opened, and the
// argument grid (OpenArgumentGrid) in which each argument of the chosen
// class gets a literal value or a reference to another source's attribute.
// In prompt mode (the generator asking for argument values) it shows only
// the grid. The dialog presents and collects; every schema decision is the
// editor's. Its refusals are message boxes, after which it stays open.
#pragma once

#include <string>
#include <vector>

#include "base/vormstring.h"
#include "edit/controls/gridctrl.h"
#include "edit/controls/pathtree.h"
#include "ui/dialogs/vormdialog.h"

class VormConnectorEditor;

inline constexpr UINT kOpenDialogTemplate = 408;
inline constexpr int kOpenNameLabel = 1647;
inline constexpr int kOpenNameEdit = 1665;
inline constexpr int kOpenGridLabel = 1637;
inline constexpr int kOpenPromptText = 1681;
inline constexpr int kOpenTreeLabel = 1646;
inline constexpr int kOpenClassTree = 1626;
inline constexpr int kOpenArgumentGrid = 1030;
inline constexpr int kOpenShowKindsCheck = 1657;
inline constexpr int kOpenPathTree = 1658;
inline constexpr int kOpenValueEdit = 1031;
inline constexpr int kOpenBrowseButton = 1032;

// The grid's columns.
inline constexpr int kArgNameColumn = 0;
inline constexpr int kArgKindColumn = 1;
inline constexpr int kArgValueColumn = 2;
inline constexpr int kArgBrowseColumn = 3;

// What a row's "Browse ..." picks.
enum class BrowseKind { None = 0, File = 1, Folder = 2, FileOrFolder = 3 };

// The argument name as shown: without a leading "f_" or "d_" (which also
// says what it browses for: a file or a folder).
VormString StripBrowsePrefix(const VormString& name, BrowseKind* kind = nullptr);

// The value kind of a row holding a reference.
inline constexpr int kReferenceValueKind = -1;
// The prompt modes: normal editing, the generator asking, the generator
// asking without a way to cancel.
inline constexpr int kPromptNone = 0;
inline constexpr int kPromptArguments = 1;
inline constexpr int kPromptArgumentsNoCancel = 2;

class OpenArgumentGrid : public VormGridCtrl {
 public:
  void setupColumns() override;
  bool addRow(int row, const VormString& name, const VormString& value, int valueKind);
  // "Browse ..." for the row's value.
  void browse(int row, int column);
  void showKindColumn(bool show);
  void setDomainLabel(const VormString& label) { domainLabel_ = label; }
  BrowseKind browseKind(int row) const { return static_cast<BrowseKind>(GetItemData(row)); }
  bool isLiteral(int row) const;
  void OnLButtonDown(UINT flags, CPoint point) override;

 protected:
  bool commitOnLeave(int column, CWnd* next) override;

 private:
  bool browseFile(int row, VormString& value, const VormString& baseFolder);
  VormString domainLabel_;
};

class OpenCommandDialog : public VormDialog {
 public:
  OpenCommandDialog(int promptMode, CWnd* parent, VormConnectorEditor* editor);
  ~OpenCommandDialog() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  // For the editor.
  void setCommandName(const VormString& text);
  VormString commandName() const { return VormString(name_); }
  VormPathTree& classTree() { return classTree_; }
  OpenArgumentGrid& grid() { return grid_; }
  VormPathTree* pathTree() const;
  VormString domainOf(HTREEITEM item) const;
  VormString textOf(HTREEITEM item) const;
  void selectClass(const VormString& domainAlias, const VormString& classAlias);
  void clearRows();
  void sizeColumns();
  bool addArgumentRow(int row, const VormString& name, const VormString& value, int valueKind);
  bool firstArgumentRow(VormString& name, VormString& value, int& reference);
  bool nextArgumentRow(VormString& name, VormString& value, int& reference);
  void setAccepted(bool accepted) { accepted_ = accepted; }
  bool accepted() const { return accepted_; }
  int promptMode() const { return promptMode_; }
  void endAsCancelled();

  void onGridClick(int row, int column);

 private:
  void layoutForPrompt();
  void onClassTreeSelection();
  void onShowKindsClicked();
  bool readRow(int row, VormString& name, VormString& value, int& reference);

  VormConnectorEditor* editor_;
  int promptMode_;
  std::string name_;
  bool accepted_ = false;
  int lastRowRead_ = -1;
  VormPathTree classTree_;
  OpenArgumentGrid grid_;
};
