// The objects that compute what domain-extension files define: the factory
// of script-defined subclasses (a name criterion and a constructor script)
// and the evaluator of relations from a text attribute to file-system
// objects (one object, or the entries of a folder listing).
#pragma once

#include "base/kq/collection.h"
#include "base/vormstring.h"
#include "domains/attribute.h"
#include "domains/object.h"

class ScriptConstructor : public ClassConstructor {
 public:
  ScriptConstructor(const VormString& criteria, const VormString& scriptName,
                    const KQ_TCollection<VormAttribute>& arguments);
  ScriptConstructor(const ScriptConstructor& other);

  ClassConstructor* clone() const override;
  // Checks every argument's text against the criteria, makes the object in
  // the class's domain and runs the constructor script with the object's
  // argument attributes.
  VormObject construct(VormStatus& status, const VormClass& cls, const KQ_TCollection<VormAttributeValue>& arguments,
                       int mode) const override;

  const VormString& getCriteria() const { return criteria_; }
  const VormString& getScriptName() const { return scriptName_; }
  const KQ_TUnboundedCollection<VormAttribute>& getArguments() const { return arguments_; }

 private:
  VormString criteria_;
  VormString scriptName_;
  KQ_TUnboundedCollection<VormAttribute> arguments_;
};

// The evaluator's text follows the source attribute's text: a file-name
// suffix (unary) or a wildcard pattern (n-ary).
class FileRelationEvaluator : public VormRelationEvaluator {
 public:
  FileRelationEvaluator(const VormAttribute& attribute, const VormString& text);

  void getUnaryRelatedObject(VormStatus& status, const VormRelation& relation, const VormObject& source,
                             VormObject& result) const override;
  void getNaryRelatedObjects(VormStatus& status, const VormRelation& relation, const VormObject& source,
                             VormObjectSet& result) const override;
  VormRelationEvaluator* clone() const override;
};

// Lists the folder entries that match the pattern (a path whose last part
// may hold the wildcards * and ?, or a folder) and adds those whose object
// is of the relation's target class or below.
void RunScriptClass(VormStatus& status, const VormString& pattern, const VormRelation& relation, VormObjectSet& result);
