// The report template over the example plant model (see plantreport.h).
#include "examples/rtmodel/template/plantreport.h"

#include <string>

#include "addin/templates/templatecontent.h"

namespace vorm::examples::rtmodel {

namespace {

using vorm::addin::templates::Display;
using vorm::addin::templates::Section;
using vorm::addin::templates::StoredString;

// The commands in the form the command classes store, over the real-time
// model domain.
const std::string kModelFile = "plant.rtm";
const std::string kModel = "C:plant:ZeltRT:CModel:ModelFile=" + StoredString(kModelFile);
// An element found by its package path and name.
std::string Connect(const std::string& variable, const std::string& className, const std::string& path,
                    const std::string& name = "") {
  std::string open = "<OPEN|C:" + variable + ":ZeltRT:" + className + ":Model=" + StoredString(kModelFile) +
                     ",PackagePath=" + StoredString(path);
  return (name.empty() ? open : open + ",Name=" + StoredString(name)) + ">";
}

// A REPEAT's set: the elements `path` leads to from the element `owner` stands for.
std::string Set(const std::string& variable, const std::string& className, const std::string& owner,
                const std::string& ownerClass, const std::string& path) {
  return variable + ":ZeltRT:" + className + ":" + owner + ":ZeltRT:" + ownerClass + ":" + path + ":";
}

// A DISPLAY's field: the attribute of the element `variable` stands for, or
// of the element its unary `path` leads to.
std::string Field(const std::string& variable, const std::string& className, const std::string& attribute,
                  const char* form = "SAAA", const std::string& path = "") {
  return "F:" + variable + ":ZeltRT:" + className + ":" + path + ":" + attribute + ":" + form + ":";
}

std::string Name(const std::string& variable, const std::string& className, const std::string& path = "") {
  return Display(Field(variable, className, "Name", "SAAA", path), "name");
}

// An analysis state machine: its use case and class (either may be
// missing), its swimlanes with what they hold, its activities with their
// object flows, its decisions and synchronizations.
std::string AnalysisMachine(const std::string& machines) {
  const std::string m = "CAnalysisStateMachine";
  const std::string lanes =
      Section(Set("lane", "CAnalysisSwimLane", "asm", m, "N=AnalysisSwimLanes"),
              "Swimlane " + Name("lane", "CAnalysisSwimLane") + "\r" +
                  Section(Set("held", "CAnalysisStateVertex", "lane", "CAnalysisSwimLane", "N=AnalysisStateVertices"),
                          "Holds " + Name("held", "CAnalysisStateVertex") + "\r"));
  const std::string activities =
      Section(Set("act", "CAnalysisActivityState", "asm", m, "N=AnalysisActivities"),
              "Activity " + Name("act", "CAnalysisActivityState") + "\r" +
                  Section(Set("flow", "CAnalysisObjectFlow", "act", "CAnalysisActivityState", "N=AnalysisObjectFlows"),
                          "Object flow " + Name("flow", "CAnalysisObjectFlow") + " from " +
                              Name("flow", "CAnalysisObjectFlow", "U=Client") + "\r"));
  return Section(machines, "Analysis state machine " + Name("asm", m) + " (use case " +
                               Name("asm", m, "U=ParentUseCase") + ", class " + Name("asm", m, "U=ParentClass") +
                               ")\r" + lanes + activities +
                               Section(Set("dec", "CAnalysisDecision", "asm", m, "N=AnalysisDecisions"),
                                       "Decision " + Name("dec", "CAnalysisDecision") + "\r") +
                               Section(Set("sync", "CAnalysisSynchronization", "asm", m, "N=AnalysisSynchronizations"),
                                       "Synchronization " + Name("sync", "CAnalysisSynchronization") + "\r"));
}

// Each package with its documentation, the pictures of its class
// diagrams, its collaborations with their roles and its analysis state
// machines.
std::string Packages() {
  const std::string p = "CLogicalPackage";
  const std::string diagrams = Section(Set("dg", "CClassDiagram", "pkg", p, "N=ClassDiagrams"),
                                       "Diagram " + Name("dg", "CClassDiagram") + ": " +
                                           Display(Field("dg", "CClassDiagram", "Diagram", "GAA"), "@") + "\r");
  const std::string collaborations = Section(
      Set("coll", "CCollaboration", "pkg", p, "N=Collaborations"),
      "Collaboration " + Name("coll", "CCollaboration") + ": " +
          Display(Field("coll", "CCollaboration", "Documentation"), "documentation") + "\r" +
          Section(Set("role", "CClassifierRole", "coll", "CCollaboration", "N=ClassifierRoles"),
                  "Role " + Name("role", "CClassifierRole") + ": " + Name("role", "CClassifierRole", "U=Classifier") +
                      " (" + Display(Field("role", "CClassifierRole", "Multiplicity"), "multiplicity") + ")\r"));
  return "Packages:\r" +
         Section(Set("pkg", p, "plant", "CModel", "N=AllLogicalPackages"),
                 "Package " + Name("pkg", p) + ": " + Display(Field("pkg", p, "Documentation"), "documentation") +
                     "\r" + diagrams + collaborations +
                     AnalysisMachine(Set("asm", "CAnalysisStateMachine", "pkg", p, "N=AnalysisStateMachines")));
}

// Each use case with its rank, documentation, classifier attributes, tool
// properties and analysis state machines.
std::string UseCases() {
  const std::string u = "CUseCase";
  return "Use cases:\r" +
         Section(Set("uc", u, "plant", "CModel", "N=UseCases"),
                 "Use case " + Name("uc", u) + " (rank " + Display(Field("uc", u, "Rank"), "rank") +
                     "): " + Display(Field("uc", u, "Documentation"), "documentation") + "\r" + "Qualified name " +
                     Display(Field("uc", u, "QualifiedName"), "qualified") + ", abstract " +
                     Display(Field("uc", u, "Abstract"), "abstract") + "\r" +
                     Section(Set("prop", "CProperty", "uc", u, "S=CClassifier.S=CModelElement.S=CElement.N=Properties"),
                             "Tool property " + Display(Field("prop", "CProperty", "ToolName"), "tool") + " " +
                                 Name("prop", "CProperty") + ": " +
                                 Display(Field("prop", "CProperty", "Value"), "value") + "\r") +
                     AnalysisMachine(Set("asm", "CAnalysisStateMachine", "uc", u, "N=AnalysisStateMachines")));
}

// The classes of the package Instruments with their direct super classes
// (a cycle among them), and every super class of the diamond's foot.
std::string Classes() {
  const std::string c = "CClass";
  return Connect("instruments", "CLogicalPackage", "Logical View::Instruments") + "Classes of " +
         Name("instruments", "CLogicalPackage") + ":\r" +
         Section(Set("cls", c, "instruments", "CLogicalPackage", "N=Classes"),
                 "Class " + Name("cls", c) + "\r" +
                     Section(Set("super", c, "cls", c, "S=CClassifier.N=SuperClasses"),
                             "Super class " + Name("super", c) + "\r")) +
         Connect("foot", c, "Logical View::Instruments", "FlowMeter") + "All super classes of " + Name("foot", c) +
         ":\r" + Section(Set("above", c, "foot", c, "S=CClassifier.N=AllSuperClasses"), Name("above", c) + "\r");
}

// A state of a capsule's state machine with its transitions: their target,
// action and triggers with the signals that trigger them.
std::string States() {
  const std::string v = "CStateVertex", t = "CTransition", g = "CEventGuard";
  const std::string triggers =
      Section(Set("trig", g, "tr", t, "N=EventGuards"),
              "Trigger " + Name("trig", g) + ", guard " + Display(Field("trig", g, "Guard"), "guard") + "\r" +
                  Section(Set("sig", "CSignal", "trig", g, "N=Signals"), "Signal " + Name("sig", "CSignal") + "\r"));
  return Section(Set("st", v, "cap", "CCapsule", "S=CClassifier.U=StateMachine.N=AllStates"),
                 "State " + Display(Field("st", v, "FullName"), "state") + " (" +
                     Display(Field("st", v, "StateKind"), "kind") + ")\r" +
                     Section(Set("tr", t, "st", v, "N=OutgoingTransitions"),
                             "Transition " + Name("tr", t) + " to " + Name("tr", t, "U=Target") + ", action " +
                                 Name("tr", t, "U=Action") + "\r" + triggers));
}

// Each capsule with its ports, connectors, capsule roles and state machine.
std::string Capsules() {
  const std::string k = "CCapsule";
  return "Capsules:\r" +
         Section(Set("cap", k, "plant", "CModel", "N=AllCapsules"),
                 "Capsule " + Name("cap", k) + ": " + Display(Field("cap", k, "Documentation"), "documentation") +
                     "\r" +
                     Section(Set("port", "CPort", "cap", k, "N=Ports"),
                             "Port " + Name("port", "CPort") + ": protocol " + Name("port", "CPort", "U=Protocol") +
                                 ", conjugated " + Display(Field("port", "CPort", "Conjugated"), "conjugated") + "\r") +
                     Section(Set("conn", "CConnector", "cap", k, "N=Connectors"),
                             "Connector " + Name("conn", "CConnector") + ": delay " +
                                 Display(Field("conn", "CConnector", "Delay"), "delay") + "\r") +
                     Section(Set("crole", "CCapsuleRole", "cap", k, "N=CapsuleRoles"),
                             "Capsule role " + Name("crole", "CCapsuleRole") + ": " +
                                 Name("crole", "CCapsuleRole", "U=Capsule") + " times " +
                                 Display(Field("crole", "CCapsuleRole", "Cardinality"), "cardinality") + "\r") +
                     States());
}

// Each protocol with its signals in and out.
std::string Protocols() {
  const std::string p = "CProtocol";
  return "Protocols:\r" +
         Section(
             Set("proto", p, "plant", "CModel", "N=AllProtocols"),
             "Protocol " + Name("proto", p) + "\r" +
                 Section(Set("in", "CSignal", "proto", p, "N=InSignals"), "In " + Name("in", "CSignal") + "\r") +
                 Section(Set("out", "CSignal", "proto", p, "N=OutSignals"), "Out " + Name("out", "CSignal") + "\r"));
}

// Each component with what it depends on, then the processors and devices
// of the model's deployment diagram.
std::string ComponentsAndDeployment() {
  const std::string c = "CComponent", d = "CDeploymentDiagram";
  return "Components:\r" +
         Section(Set("comp", c, "plant", "CModel", "N=AllComponents"),
                 "Component " + Name("comp", c) + "\r" +
                     Section(Set("dep", "CComponentDependency", "comp", c, "N=ComponentDependencies"),
                             "Depends on " + Name("dep", "CComponentDependency", "U=To") + "\r")) +
         "Deployment:\r" +
         Section(Set("cpu", "CProcessor", "plant", "CModel", "U=DeploymentDiagram.N=Processors"),
                 "Processor " + Name("cpu", "CProcessor") + ": " + Display(Field("cpu", "CProcessor", "OS"), "os") +
                     " on " + Display(Field("cpu", "CProcessor", "CPU"), "cpu") + "\r" +
                     Section(Set("inst", "CComponentInstance", "cpu", "CProcessor", "N=ComponentInstances"),
                             "Runs " + Name("inst", "CComponentInstance", "U=Component") + "\r") +
                     Section(Set("wired", "CDevice", "cpu", "CProcessor", "N=ConnectedDevices"),
                             "Connected to " + Name("wired", "CDevice") + "\r")) +
         Section(Set("dev", "CDevice", "plant", "CModel", "U=DeploymentDiagram.N=Devices"),
                 "Device " + Name("dev", "CDevice") + ": " +
                     Display(Field("dev", "CDevice", "Characteristics"), "characteristics") + "\r");
}

std::string Layout() {
  return "The plant model<OPEN|" + kModel + "> " + Name("plant", "CModel") + "\r" +
         Display(Field("plant", "CModel", "Documentation"), "documentation") + "\r" + Packages() + UseCases() +
         Classes() + Capsules() + Protocols() + ComponentsAndDeployment() + "End of the report\r";
}

}  // namespace

void WritePlantTemplate(const std::string& path, const std::string& macroTemplate, const std::string& placeholder) {
  // The diagram's DISPLAY shows a picture where the diagram will stand, so
  // that a web page made from the template has a picture to replace too.
  vorm::addin::templates::WriteMarkedDocument(path, Layout(), macroTemplate, placeholder);
}

}  // namespace vorm::examples::rtmodel
