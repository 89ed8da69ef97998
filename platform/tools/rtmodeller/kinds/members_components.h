// The members of the tool's object kinds of one area: components, component
// packages and instances, deployment packages, processors and devices.
// Included by rtkinds.h only; a namespace of member constants per kind, as
// there (an existing namespace of rtkinds.h may be reopened here).
#pragma once

namespace vorm::rtkinds {

// These IIDs are usable in constant tables because they are constexpr. A kind answers for an
// interface only when the IID is in its own list or in that of one of its bases.
inline constexpr IID kComponentIid = vorm::com::GuidLiteral("{99E0F4FB-D6C1-493C-BDCC-9D50B1EB2CF3}");
inline constexpr IID kComponentDependencyIid = vorm::com::GuidLiteral("{C45B3760-E92C-46B9-87BE-2630EDF3F5FF}");
inline constexpr IID kComponentInstanceIid = vorm::com::GuidLiteral("{242402B5-2275-47EB-B87C-D71561CCDA2F}");
inline constexpr IID kComponentPackageIid = vorm::com::GuidLiteral("{01EF8706-65D2-486A-9E9A-1CA818988317}");
inline constexpr IID kDeploymentPackageIid = vorm::com::GuidLiteral("{011E9AA3-21F5-488B-B24A-63638B330A76}");
inline constexpr IID kDeviceIid = vorm::com::GuidLiteral("{14E4E85D-E35C-423E-B83E-20F20A8BF7BA}");
inline constexpr IID kProcessorIid = vorm::com::GuidLiteral("{53BEF36D-C7CB-4C03-977A-5DE5C292461C}");

// A component: its build and target settings (one block of properties),
// what is assigned to it and its relationships.
namespace component {
// The ids from 5860 on overlap those of interaction and connector. For example 5870 is
// CompilerDescription here and Cardinality on a connector, so these constants may be used only on
// a component.
inline constexpr Member ParentComponentPackage = Get(5860, "ParentComponentPackage", T::Object);
inline constexpr Member AssignedClasses = Get(5861, "AssignedClasses", T::Collection);
inline constexpr Member AssignedLogicalPackages = Get(5862, "AssignedLogicalPackages", T::Collection);
inline constexpr Member TopCapsule = Get(5863, "TopCapsule", T::Object);
inline constexpr Member RTSType = Get(5864, "RTSType", T::Text);
inline constexpr Member TargetLibrary = Get(5865, "TargetLibrary", T::Text);
inline constexpr Member RTSDescription = Get(5866, "RTSDescription", T::Text);
inline constexpr Member CompilerName = Get(5867, "CompilerName", T::Text);
inline constexpr Member CompilerLibrary = Get(5868, "CompilerLibrary", T::Text);
inline constexpr Member CompilerFlags = Get(5869, "CompilerFlags", T::Text);
inline constexpr Member CompilerDescription = Get(5870, "CompilerDescription", T::Text);
// The lists of files and paths are Texts, while the flags around them are single Text values. A
// caller has to step through the former with Count and GetAt and can read the latter at once.
inline constexpr Member Inclusions = Get(5871, "Inclusions", T::Texts);
inline constexpr Member UserObjectFiles = Get(5872, "UserObjectFiles", T::Texts);
inline constexpr Member InclusionPaths = Get(5873, "InclusionPaths", T::Texts);
inline constexpr Member LinkerName = Get(5874, "LinkerName", T::Text);
inline constexpr Member LinkerFlags = Get(5875, "LinkerFlags", T::Text);
inline constexpr Member LinkerDescription = Get(5876, "LinkerDescription", T::Text);
inline constexpr Member ExecutableFileName = Get(5877, "ExecutableFileName", T::Text);
inline constexpr Member OutputPath = Get(5878, "OutputPath", T::Text);
inline constexpr Member Platform = Get(5879, "Platform", T::Text);
inline constexpr Member MultiThreaded = Get(5880, "MultiThreaded", T::Bool);
inline constexpr Member DefaultArgs = Get(5881, "DefaultArgs", T::Text);
inline constexpr Member TargetDescription = Get(5882, "TargetDescription", T::Text);
inline constexpr Member CodeGenMakeName = Get(5883, "CodeGenMakeName", T::Text);
inline constexpr Member CodeGenMakeFlags = Get(5884, "CodeGenMakeFlags", T::Text);
inline constexpr Member CodeGenMakeOverridesFile = Get(5885, "CodeGenMakeOverridesFile", T::Text);
inline constexpr Member CodeGenMakeDescription = Get(5886, "CodeGenMakeDescription", T::Text);
inline constexpr Member CompilationMakeName = Get(5887, "CompilationMakeName", T::Text);
inline constexpr Member CompilationMakeType = Get(5888, "CompilationMakeType", T::Text);
inline constexpr Member CompilationMakeFlags = Get(5889, "CompilationMakeFlags", T::Text);
inline constexpr Member CompilationMakeOverridesFile = Get(5890, "CompilationMakeOverridesFile", T::Text);
inline constexpr Member CompilationMakeDescription = Get(5891, "CompilationMakeDescription", T::Text);
inline constexpr Member UserLibraries = Get(5892, "UserLibraries", T::Texts);
inline constexpr Member UserSourceFiles = Get(5893, "UserSourceFiles", T::Texts);
inline constexpr Member UserLibraryPaths = Get(5894, "UserLibraryPaths", T::Texts);
// This belongs with the CodeGenMake members at 5883 to 5886 but has the id 5895, so it follows the
// user library members. Lookups scan for an equal id and do not depend on the order.
inline constexpr Member CodeGenMakeType = Get(5895, "CodeGenMakeType", T::Text);
inline constexpr Member Environment = Get(5896, "Environment", T::Text);
inline constexpr Member Type = Get(5897, "Type", T::Text);
// A component is a ModelElement and not a Classifier, so it does not inherit the classifier's
// member of this name and needs its own, with its own id.
inline constexpr Member GetRealizeRelations = Method(7990, "GetRealizeRelations", T::Collection);
inline constexpr Member GetComponentDependencies = Method(8005, "GetComponentDependencies", T::Collection);
}  // namespace component

// A dependency of one component on another: its two ends.
namespace componentdependency {
// The ends are offered as three pairs: component, component package and class. Each pair runs from
// the dependent side to the side it depends on, so swapping From and To turns the dependency
// round.
inline constexpr Member From = Get(6260, "From", T::Object);
inline constexpr Member To = Get(6261, "To", T::Object);
inline constexpr Member FromComponentPackage = Get(6262, "FromComponentPackage", T::Object);
inline constexpr Member ToComponentPackage = Get(6263, "ToComponentPackage", T::Object);
inline constexpr Member FromClass = Get(6264, "FromClass", T::Object);
inline constexpr Member ToClass = Get(6265, "ToClass", T::Object);
}  // namespace componentdependency

namespace componentpackage {
// The parent is the way up and ComponentPackages the way down, one level at a time. The name is
// the same as the component's, but the id is 6410 here and 5860 there.
inline constexpr Member ParentComponentPackage = Get(6410, "ParentComponentPackage", T::Object);
inline constexpr Member ComponentPackages = Get(6411, "ComponentPackages", T::Collection);
inline constexpr Member Components = Get(6412, "Components", T::Collection);
inline constexpr Member ComponentDiagrams = Get(6413, "ComponentDiagrams", T::Collection);
// Whether a package is the root is asked by a call, so the 8231 has to be invoked as a method
// although the answer is a plain Bool.
inline constexpr Member IsRootPackage = Method(8231, "IsRootPackage", T::Bool);
// The GetAll calls are methods with ids in the 86xx range, while Components and ComponentPackages
// above are properties. Both forms return a Collection, so only the way of invoking differs.
inline constexpr Member GetAllComponents = Method(8626, "GetAllComponents", T::Collection);
inline constexpr Member GetAllComponentPackages = Method(8627, "GetAllComponentPackages", T::Collection);
inline constexpr Member GetVisibleComponentPackages = Method(8628, "GetVisibleComponentPackages", T::Collection);
inline constexpr Member GetComponentDependencies = Method(8636, "GetComponentDependencies", T::Collection);
// The deployment package declares the same name with the same id, 12931. That causes no clash,
// because neither kind is a base of the other and each lookup sees only one of them.
inline constexpr Member StateMachineOwner = Get(12931, "StateMachineOwner", T::Object);
}  // namespace componentpackage

namespace componentdiagram {
// The diagram's general members, such as its items and views, are not listed here; only the call
// that picks out components is particular to this kind.
inline constexpr Member GetComponents = Method(7796, "GetComponents", T::Collection);
}  // namespace componentdiagram

// An instance of a component placed on a processor, with its load settings.
namespace componentinstance {
// The instance points to the component it runs and, through Processor, to where it is placed.
// Processor has the id 5690, apart from the load settings.
inline constexpr Member Component = Get(5663, "Component", T::Object);
inline constexpr Member OperationMode = Get(5664, "OperationMode", T::Text);
inline constexpr Member UserParameters = Get(5666, "UserParameters", T::Text);
inline constexpr Member AttachTo = Get(5668, "AttachTo", T::Bool);
// This port is a Long while the console and logs ports are Short. A caller that reads all three
// through one type has to convert, and should use the wider one.
inline constexpr Member TOPort = Get(5669, "TOPort", T::Long);
inline constexpr Member ConsolePort = Get(5670, "ConsolePort", T::Short);
inline constexpr Member LogsPort = Get(5671, "LogsPort", T::Short);
// Order and delay are both Short and have neighbouring ids, 5672 and 5673, so a mix-up would not
// show as a type error.
inline constexpr Member LoadOrder = Get(5672, "LoadOrder", T::Short);
inline constexpr Member LoadDelay = Get(5673, "LoadDelay", T::Short);
inline constexpr Member Processor = Get(5690, "Processor", T::Object);
}  // namespace componentinstance

namespace deploymentpackage {
// The packages reach their processors and devices by these two calls, while the nested packages
// and diagrams are properties from 7505 on.
inline constexpr Member GetAllProcessors = Method(7494, "GetAllProcessors", T::Collection);
inline constexpr Member GetAllDevices = Method(7499, "GetAllDevices", T::Collection);
inline constexpr Member DeploymentDiagrams = Get(7505, "DeploymentDiagrams", T::Collection);
inline constexpr Member ParentDeploymentPackage = Get(7506, "ParentDeploymentPackage", T::Object);
inline constexpr Member DeploymentPackages = Get(7507, "DeploymentPackages", T::Collection);
inline constexpr Member StateMachineOwner = Get(12931, "StateMachineOwner", T::Object);
}  // namespace deploymentpackage

namespace deploymentdiagram {
// A diagram has GetProcessors and GetDevices where the package has GetAllProcessors and
// GetAllDevices. The names and ids differ, so code written for one does not work on the other.
inline constexpr Member GetProcessors = Method(7144, "GetProcessors", T::Collection);
inline constexpr Member GetDevices = Method(7145, "GetDevices", T::Collection);
}  // namespace deploymentdiagram

namespace processor {
// This is the way down from a processor to what is placed on it; componentinstance::Processor is
// the way back.
inline constexpr Member ComponentInstances = Get(5770, "ComponentInstances", T::Collection);
inline constexpr Member OS = Get(5773, "OS", T::Text);
inline constexpr Member CPU = Get(5774, "CPU", T::Text);
inline constexpr Member Address = Get(5775, "Address", T::Text);
inline constexpr Member UserScriptDirectory = Get(5777, "UserScriptDirectory", T::Text);
inline constexpr Member ServerAddress = Get(5778, "ServerAddress", T::Text);
// On a processor devices come first, 7420, and processors second, 7421. The device kind has them
// the other way round: 7370 gives processors and 7371 devices. Copying the lines from one to the
// other without checking the ids would swap the results.
inline constexpr Member GetConnectedDevices = Method(7420, "GetConnectedDevices", T::Collection);
inline constexpr Member GetConnectedProcessors = Method(7421, "GetConnectedProcessors", T::Collection);
}  // namespace processor

namespace device {
inline constexpr Member Characteristics = Get(5730, "Characteristics", T::Text);
inline constexpr Member GetConnectedProcessors = Method(7370, "GetConnectedProcessors", T::Collection);
inline constexpr Member GetConnectedDevices = Method(7371, "GetConnectedDevices", T::Collection);
}  // namespace device

}  // namespace vorm::rtkinds
