#pragma once
// The CSS element tree: rules, media blocks, at-statements and comments.
// Containers own what is added to them; every other element refuses children
// by deleting them.

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

/// Base of every node of a parsed style sheet.
class YRCSSElement {
 public:
  virtual ~YRCSSElement();

  /// Takes ownership of the child. A leaf deletes it and answers null.
  virtual YRCSSElement* Add(YRCSSElement* child);
  /// Writes the element back as CSS text.
  virtual void Print(std::ostream& out);
  virtual void SetValue(const std::string& text);
  virtual void AppendValue(std::string_view text);
};

/// The owned children of a rule, a media block or a document, printed in order.
class YRCSSElementList {
 public:
  /// Appends and answers the child; null is ignored and answered.
  YRCSSElement* Add(YRCSSElement* child);
  /// Each child's Print followed by a line end.
  void Print(std::ostream& out) const;
  const std::vector<std::unique_ptr<YRCSSElement>>& Children() const { return _children; }

 private:
  std::vector<std::unique_ptr<YRCSSElement>> _children;
};

/// A comment, held without its "/*" and "*/".
class YRCSSComment : public YRCSSElement {
 public:
  explicit YRCSSComment(const std::string& text);
  ~YRCSSComment() override;

  void Print(std::ostream& out) override;
  const std::string& GetText() const { return text; }

 private:
  std::string text;
};

/// An at-statement ("@import 'a.css';", "@charset \"utf-8\";"), printed as written.
class YRCSSAtStatement : public YRCSSElement {
 public:
  explicit YRCSSAtStatement(std::string text);
  ~YRCSSAtStatement() override;

  void Print(std::ostream& out) override;
  const std::string& GetText() const { return text; }

 private:
  std::string text;
};

/// What rules and media blocks share: the selector text.
class YRCSSSelectorBase : public YRCSSElement {
 public:
  ~YRCSSSelectorBase() override;
  const std::string& GetSelector() const { return selector; }

 protected:
  explicit YRCSSSelectorBase(std::string selectorText);

 private:
  std::string selector;
};

/// A rule: a selector with its declarations (and comments).
class YRCSSSelector : public YRCSSSelectorBase {
 public:
  YRCSSSelector();
  explicit YRCSSSelector(std::string selectorText);
  ~YRCSSSelector() override;

  YRCSSElement* Add(YRCSSElement* child) override;
  void Print(std::ostream& out) override;
  const std::vector<std::unique_ptr<YRCSSElement>>& Children() const { return children.Children(); }

 private:
  YRCSSElementList children;
};

/// An "@media" block with its rules (and comments).
class YRCSSMediaSelector : public YRCSSSelectorBase {
 public:
  YRCSSMediaSelector();
  explicit YRCSSMediaSelector(std::string selectorText);
  ~YRCSSMediaSelector() override;

  YRCSSElement* Add(YRCSSElement* child) override;
  /// Always opens with "@media all {": the block's own selector is kept but not printed.
  void Print(std::ostream& out) override;
  const std::vector<std::unique_ptr<YRCSSElement>>& Children() const { return children.Children(); }

 private:
  YRCSSElementList children;
};
