// The tree of type classes: each class derives from the class of its base
// type and holds the model-server interface of its own level (TypeLevel);
// its registered name is its name without the leading "C". The classes live
// in namespace zeltpask, apart from the classes of the same names that
// other model domains have.
//
// Classes with members beyond their tables' reading patterns are written
// out; every other class is one line.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "adapters/modelserver/element.h"

namespace zeltpask {

class CTagDefinitionCategoryCache;

inline constexpr IID IID_ExtensibleElement = VORM_GUID("{5EBB3173-A0B0-40CD-A4EF-256ABF210A55}");
class CExtensibleElement : public TypeLevel<CElement, IID_ExtensibleElement> {
  ZP_TYPE_UNIT(ExtensibleElement, u"Element")
 public:
  // Binds the element and keeps its model's CModel alive (none for the model
  // itself); an object without this level's interface cannot be bound.
  HRESULT SetNativeObject(IUnknown* object) override;
  FRWObjectReference<CElement> GetModelReference() override;
  bool GetVisibleTaggedValueCategories(FRWArtifactAdapterCollection* result);

 private:
  FRWObjectReference<CElement> model_;
};

ZP_LEVEL(ModelElement, ExtensibleElement, "{D0024AAC-57F8-4BE3-A1DC-8FEB34896096}")

inline constexpr IID IID_NamedModelElement = VORM_GUID("{4DD09C7E-969D-4FA9-BE18-86E26CE32FCE}");
class CNamedModelElement : public TypeLevel<CModelElement, IID_NamedModelElement> {
  ZP_TYPE_UNIT(NamedModelElement, u"ModelElement")
 public:
  static bool LocateByFullyQualifiedName(FRWInternalObject* context, FRWArguments& arguments,
                                         FRWInternalObjectReference& result);
  // The model's element of a qualified name (the model's name and "::" put
  // in front unless the name is the model's name or goes on from it with
  // "::", so "M2::X" in the model "M" is looked up as "M::M2::X"): a named
  // element, or null when the one match is not one; 285 or 286 when none
  // or several match.
  static IUnknownPtr FindNamedElement(IUnknown* model, const _bstr_t& name);
  // The "FullyQualifiedName" locator, shared with Class and Package.
  static const std::vector<LocatorEntry>& QualifiedNameLocators();
};

class CNestedModelElement : public CNamedModelElement {
  ZP_TYPE_UNIT(NestedModelElement, u"NamedModelElement")
 public:
  // The collections nested elements come from; none here.
  virtual IUnknownPtr GetNestedPackageCollection() { return nullptr; }
  virtual IUnknownPtr GetNestedClassifierCollection() { return nullptr; }
  bool GetNestedElements(FRWArtifactAdapterCollection* result);
  // The nested classifiers that answer an interface (every one for null).
  template <const IID* Filter>
  bool ReadNestedKind(FRWArtifactAdapterCollection* result) {
    WalkElements(GetNestedClassifierCollection(), Filter, result);
    return true;
  }
};

// Interfaces the nested-kind readings filter by (the classes' own levels).
inline constexpr IID IID_Classifier = VORM_GUID("{F0EC7C92-D818-4296-80FB-CBF95DF6661F}");
inline constexpr IID IID_Package = VORM_GUID("{F5B0B0E2-467B-49CD-861C-59F44267BA3F}");
inline constexpr IID IID_Model = VORM_GUID("{8F77C092-E657-4999-AB99-CB6525AF3E79}");

class CClassifier : public TypeLevel<CNestedModelElement, IID_Classifier> {
  ZP_TYPE_UNIT(Classifier, u"NestedModelElement")
 public:
  IUnknownPtr GetNestedClassifierCollection() override;
  // The element residences whose resident is the classifier, as a search of
  // its model finds them; E_POINTER when the model offers no search or no
  // criteria.
  bool GetElementResidenceRelationships(FRWArtifactAdapterCollection* result);
};
ZP_LEVEL(Actor, Classifier, "{70EECC9E-E5DB-42F0-B72E-A242BA13F39B}")
ZP_LEVEL(Artifact, Classifier, "{788BAFB9-CAEE-4857-B88F-67FA04E02558}")
ZP_LEVEL(Class, Classifier, "{D4B759D4-950F-4E2B-AB52-3EEFA4742A14}")
ZP_LEVEL(Component, Classifier, "{9EAE43C7-573B-449E-BBBE-8125ABE416D2}")
ZP_LEVEL(DataType, Classifier, "{9745FEC8-823C-45EC-A470-67F9DA7F8DD9}")
ZP_LEVEL(Enumeration, DataType, "{EECE2CC3-4A59-4F63-B960-9A474AA63EA3}")
ZP_LEVEL(Interface, Classifier, "{0ECC5B08-461B-46FC-91CF-500DC7F4CB74}")
ZP_LEVEL(Node, Classifier, "{35B9FAD1-ECDF-4364-B831-4849746ECCA4}")
ZP_LEVEL(Signal, Classifier, "{E1C80B6D-A0EE-4A14-8437-7CBA38A02EA1}")
inline constexpr IID IID_Subsystem = VORM_GUID("{576E5673-D593-4A7A-837E-AAD087C0EDB1}");
class CSubsystem : public TypeLevel<CClassifier, IID_Subsystem> {
  ZP_TYPE_UNIT(Subsystem, u"Classifier")
 public:
  // A subsystem also owns packages: they come first among its nested elements.
  IUnknownPtr GetNestedPackageCollection() override;
};
ZP_LEVEL(UseCase, Classifier, "{BD9C8D06-AE4F-4D59-81D4-F0AFC4203E95}")

class CPackage : public TypeLevel<CNestedModelElement, IID_Package> {
  ZP_TYPE_UNIT(Package, u"NestedModelElement")
 public:
  IUnknownPtr GetNestedPackageCollection() override;
  IUnknownPtr GetNestedClassifierCollection() override;
};

class CModel : public TypeLevel<CPackage, IID_Model> {
  ZP_TYPE_UNIT(Model, u"Package")
 public:
  ~CModel() override;
  // Enters the model into the adapter instance's open-model map.
  HRESULT SetNativeObject(IUnknown* object) override;
  bool CanUnload() override { return false; }
  FRWObjectReference<CElement> GetModelReference() override { return FRWObjectReference<CElement>(this); }

  HRESULT GetPath(VARIANT* value);
  static bool LocateByPath(FRWArguments& arguments, FRWInternalObjectReference& result);
  static long PutLocatorArguments(FRWInternalObjectReference& reference, FRWLocatorSink& sink);
  // The model's tag-definition categories, read on first use and kept; a
  // failed read leaves none, so the next request reads again.
  FRWObjectReference<CTagDefinitionCategoryCache> GetTagDefinitionCategoryCache();

 private:
  IUnknownPtr registeredAs_;  // the key under which the open-model map holds this object
  std::mutex cacheMutex_;     // elements of one model may ask from several threads
  FRWObjectReference<CTagDefinitionCategoryCache> cache_;
};

// Tag definition -> category name, read once from the model's profiles:
// every visible tag definition of every tagged-value set that the user
// interface shows, under the set's category name; a definition listed in
// two sets keeps the first. Keyed by the definition's COM identity, each
// key held for the cache's life. A server failure while reading raises.
class CTagDefinitionCategoryCache : public FRWBaseObject {
 public:
  explicit CTagDefinitionCategoryCache(IUnknown* model);
  // The category of a tag definition; empty (and traced) when it is not cached.
  _bstr_t GetCategoryName(IUnknown* tagDefinition) const;
  size_t Size() const { return categories_.size(); }

 private:
  void Enter(IUnknown* tagDefinition, const _bstr_t& category);

  std::map<IUnknown*, _bstr_t> categories_;
  std::vector<IUnknownPtr> held_;
};

// Whether a tag definition's values are shown (its kind is no blob and it
// is not hidden); E_POINTER for none.
bool IsCachedTagDefinition(IUnknown* tagDefinition);
// A tagged-value set's category: its user-interface category name, else its
// display name, else its name.
_bstr_t TaggedValueSetCategoryName(IUnknown* set);

// Views and diagrams.
ZP_LEVEL(View, ExtensibleElement, "{A148F2B1-296A-4F28-952A-2D0A6CD20334}")
inline constexpr IID IID_ConnectorView = VORM_GUID("{C1F16201-527E-46EB-A830-26A07A0AC906}");
class CConnectorView : public TypeLevel<CView, IID_ConnectorView> {
  ZP_TYPE_UNIT(ConnectorView, u"View")
 public:
  // The bend points, each a new "UMLPoint" in the server's order, with its
  // position (from 1) as its index.
  bool GetPoints(FRWArtifactAdapterCollection* result);
  // The coordinates of the point with an index, as the server counts it.
  long GetPointX(long index);
  long GetPointY(long index);
};
ZP_LEVEL(ContainerView, View, "{9B9598AB-0063-4241-A09A-35B721C0AF86}")
ZP_LEVEL(OnLineView, ContainerView, "{DFAA8E6D-16AF-4D69-BB07-906CA3BF2720}")
ZP_LEVEL(PositionalGeneralView, ContainerView, "{EE5D7633-0F9F-4A67-BEB1-93D9154AB71F}")
ZP_LEVEL(AxView, PositionalGeneralView, "{252EE894-916A-4278-866A-45DC5A8C02EF}")
ZP_LEVEL(BoundView, PositionalGeneralView, "{6DACD152-6D60-4C56-8237-7169FB765142}")
ZP_LEVEL(DiagramView, PositionalGeneralView, "{93CCFCE2-0C7B-455E-8AA0-7563C6820B48}")
ZP_LEVEL(GroupView, PositionalGeneralView, "{61C4992B-F6BA-4AA7-9A48-DBDD08B2AD59}")
ZP_PLAIN(SwimlaneView, PositionalGeneralView)
ZP_LEVEL(SwimmingPoolView, PositionalGeneralView, "{E787F4EC-07DE-46A3-89C8-AD36886AEBF6}")
ZP_LEVEL(SubShapeView, ContainerView, "{588E8992-1E77-40F3-B482-61E3BC984C8F}")
ZP_LEVEL(ListCompartmentView, SubShapeView, "{983AFFEE-DEED-42B2-B029-C8D9FA6F5749}")
ZP_LEVEL(NameCompartmentView, SubShapeView, "{81814AF0-AA56-429E-B82E-98CE37EFE4ED}")
ZP_LEVEL(ListElementView, View, "{C3E3CDDF-9925-4B7F-B2D9-3514AFE6ACC0}")

inline constexpr IID IID_Diagram = VORM_GUID("{C9DAC474-B77B-4835-9BA1-3517C4E5434F}");
class CDiagram : public TypeLevel<CNamedModelElement, IID_Diagram> {
  ZP_TYPE_UNIT(Diagram, u"NamedModelElement")
 public:
  // A new binding forgets the rectangle of the last picture.
  HRESULT SetNativeObject(IUnknown* object) override;

  // The picture formats: the diagram drawn by the running tool's renderer
  // into the target (or the file the parameters name), answering the
  // framework's result text.
  _bstr_t RenderWMF(const _bstr_t& file, const _bstr_t& parameters) { return GetDiagram("WMF", file, parameters); }
  _bstr_t RenderEMF(const _bstr_t& file, const _bstr_t& parameters) { return GetDiagram("EMF", file, parameters); }
  _bstr_t RenderJPG(const _bstr_t& file, const _bstr_t& parameters) { return GetDiagram("JPG", file, parameters); }
  _bstr_t RenderBMP(const _bstr_t& file, const _bstr_t& parameters) { return GetDiagram("BMP", file, parameters); }
  _bstr_t RenderPNG(const _bstr_t& file, const _bstr_t& parameters) { return GetDiagram("PNG", file, parameters); }
  _bstr_t RenderASIS(const _bstr_t& file, const _bstr_t& parameters) { return RenderWMF(file, parameters); }
  _bstr_t GetDiagram(const char* format, _bstr_t file, const _bstr_t& parameters);

  // The rectangle the renderer reported for the last picture (0 before one).
  HRESULT GetOriginX(VARIANT* value);
  HRESULT GetOriginY(VARIANT* value);
  HRESULT GetExtentX(VARIANT* value);
  HRESULT GetExtentY(VARIANT* value);

 private:
  // Draws the diagram into `path`; false when the renderer drew nothing.
  bool RenderToFile(const _bstr_t& path);

  long left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};
ZP_PLAIN(StateDiagram, Diagram)
ZP_PLAIN(ActivityDiagram, StateDiagram)

// Collaborations, actions and the other named elements.
ZP_LEVEL(AbstractCollaboration, NamedModelElement, "{E3835336-1931-409B-AC2D-FDC83A88AD58}")
ZP_LEVEL(Collaboration, AbstractCollaboration, "{E5615CCB-9241-4EC1-88A9-106E30396671}")
ZP_LEVEL(CollaborationInstance, AbstractCollaboration, "{1527B6E6-0C58-4327-A98D-83DABA7A8822}")
ZP_LEVEL(Action, NamedModelElement, "{8D66E575-84B8-4C88-8717-DEBA4AE8D752}")
ZP_LEVEL(ActionSequence, Action, "{B79617A2-90F8-4A79-8F3A-D7CB9C06E62E}")
ZP_LEVEL(AssignmentAction, Action, "{81C71E09-1F8A-41BC-89F7-7F0E287F23A1}")
ZP_LEVEL(CallAction, Action, "{CF133CB8-D3E9-438E-A496-75B14CB7F219}")
ZP_LEVEL(CreateAction, Action, "{F804F761-2A1C-4CB1-9603-15D3D30BAF3E}")
ZP_LEVEL(DestroyAction, Action, "{FB8870BE-9ECE-4791-A4E6-5451EBA25D66}")
ZP_LEVEL(ForkAction, Action, "{B37A4A73-A426-4281-96CD-96769CFBAB2C}")
ZP_LEVEL(JoinAction, Action, "{E39B4124-C465-47D0-8337-CB13B34562E2}")
ZP_LEVEL(ReplyAction, Action, "{FBB4D936-A090-4235-8A2C-A22B20515890}")
ZP_LEVEL(ReturnAction, Action, "{C05463AE-DC0C-467F-9BB7-C8D63223C98E}")
ZP_LEVEL(SendAction, Action, "{3CE0995D-2F4F-44EA-809F-F6B39BA0B6EA}")
ZP_LEVEL(TerminateAction, Action, "{FC658112-D93C-45BD-A128-39700BB75325}")
ZP_LEVEL(UninterpretedAction, Action, "{BE33A9F8-AC33-4F59-85C0-0B9482160BDA}")
ZP_LEVEL(Argument, NamedModelElement, "{9BAC7191-3A4C-4A83-86B6-105479FB675B}")
ZP_LEVEL(AssociationEndRole, NamedModelElement, "{2A3CCFFD-7516-4752-9D36-7549D9C1EF06}")
ZP_LEVEL(AxItem, NamedModelElement, "{4CF400B3-32D4-4E82-83FF-F09F75E7FDB8}")
ZP_LEVEL(ClassifierRole, NamedModelElement, "{409BF2AD-6CBE-4971-B521-7E7EE599708A}")
ZP_LEVEL(Communication, NamedModelElement, "{9C0990BC-1D0D-4CA8-A83A-CEE5C8EBE332}")
ZP_LEVEL(Message, Communication, "{9CF342C9-CB91-4C52-BB85-7265C8B226E7}")
ZP_LEVEL(Stimulus, Communication, "{35627B2E-482F-4CFD-B8F4-BB86BF3837A3}")
ZP_LEVEL(Constraint, NamedModelElement, "{378793D1-FF27-434D-83FA-8676E8200731}")
ZP_LEVEL(EnumerationLiteral, NamedModelElement, "{C400693F-BE2E-4D44-8B40-1FBF63A4CB17}")
ZP_LEVEL(Event, NamedModelElement, "{3AE74A20-C3D1-4881-BEA5-5EAE3EA68D68}")
ZP_LEVEL(CallEvent, Event, "{411CD182-918A-4861-A5FF-F1E894BB47FE}")
ZP_LEVEL(ChangeEvent, Event, "{7944881D-86D4-4FBF-93E8-68BE24875514}")
ZP_LEVEL(SignalEvent, Event, "{B8A2CDAE-2002-4F0C-B8B2-84911C08B60F}")
ZP_LEVEL(TimeEvent, Event, "{32A4404B-16C7-461F-A4F5-A364F2BD39B0}")
ZP_LEVEL(Instance, NamedModelElement, "{1CF8B9D4-634A-42CD-8836-F53A8AA43943}")
ZP_LEVEL(ComponentInstance, Instance, "{768C8252-1C2C-4F09-B212-E466E5F3701D}")
ZP_LEVEL(DataValue, Instance, "{055981D4-01B8-4236-B477-6C720BA3AE9A}")
ZP_LEVEL(NodeInstance, Instance, "{BCBBD2A3-839A-4A99-A126-A0F531413F94}")
ZP_LEVEL(Object, Instance, "{1BABF809-C376-4826-B2F5-3A9AA3E20372}")
ZP_LEVEL(SubsystemInstance, Instance, "{F422CCCC-CC50-4C63-8ED0-2449FE3C2AAD}")
ZP_LEVEL(InteractionEvent, NamedModelElement, "{25E29E32-710F-403E-B0BF-B907BCC219EC}")
ZP_LEVEL(GlobalAction, InteractionEvent, "{4FD5449B-C20E-4762-A0AE-F14746B6397A}")
ZP_LEVEL(SingleLifelineEvent, InteractionEvent, "{D2F67B79-3F68-404D-B699-09DE9A22BB0F}")
ZP_LEVEL(Coregion, SingleLifelineEvent, "{4796D935-44BD-446F-86B8-45B407EF4FC0}")
ZP_LEVEL(LocalAction, SingleLifelineEvent, "{0568ADEC-6406-4840-B93C-B020DCC4117A}")
ZP_LEVEL(LocalState, SingleLifelineEvent, "{58E015F1-1F27-4747-9D94-725166615A82}")
ZP_LEVEL(MessageEnd, SingleLifelineEvent, "{E6C4B2D2-1837-42A1-8B40-3BBA0FF67997}")
ZP_LEVEL(InteractionSpec, NamedModelElement, "{FDA9D794-56F2-4F3A-9568-0672DB55E8D5}")
ZP_LEVEL(Interaction, InteractionSpec, "{AEB77133-DD0C-49A8-BD99-0960B140BBE1}")
ZP_LEVEL(InteractionInstance, InteractionSpec, "{E9D1AC04-C76D-458C-BED5-6C52FD1E9DBF}")
ZP_LEVEL(Lifeline, NamedModelElement, "{40EB280A-57BF-4EBF-BB6C-16D4C19A5F41}")
ZP_LEVEL(Link, NamedModelElement, "{7C982046-B5B8-4F53-9A54-C82C038EB571}")
ZP_LEVEL(Note, NamedModelElement, "{571FA39B-8ECA-4F51-AF2A-8DF2C33C1CB0}")
ZP_LEVEL(Operation, NamedModelElement, "{02CFB828-34CA-44D9-86FA-73FFF72A3ADA}")
ZP_LEVEL(Partition, NamedModelElement, "{32F6AA0B-3A18-4804-A2BA-8DF3B581ABF8}")
ZP_LEVEL(Reception, NamedModelElement, "{6EE9DCBB-6705-4F2F-9DDA-A45FB377077D}")

// Relationships.
ZP_LEVEL(Relationship, NamedModelElement, "{EC77B7D0-0309-43D7-A401-2B973F1E1456}")
ZP_LEVEL(Association, Relationship, "{4EBD22E7-8457-4C48-85F8-68254B404792}")
ZP_LEVEL(AssociationRole, Relationship, "{A2D09415-0591-4EA7-B685-004307BA966D}")
ZP_LEVEL(SimpleRelationship, Relationship, "{A1D91BFA-3DEE-4A04-A379-63DED4482F65}")
ZP_LEVEL(AssociatedClass, SimpleRelationship, "{6B045DBC-187B-4450-A058-A12555BD0DE2}")
ZP_LEVEL(Constrain, SimpleRelationship, "{526D4E84-75D5-414C-BEAC-6B1F8ADB4C57}")
ZP_LEVEL(DirectedRelationship, SimpleRelationship, "{F37F59F9-D95A-48BC-AEC2-91D56A647E47}")
ZP_LEVEL(ConsumerSupplierRelationship, DirectedRelationship, "{C7EB65CB-98E8-41E7-8C5E-01F6FAED5381}")
ZP_LEVEL(Dependency, ConsumerSupplierRelationship, "{F9EE516D-A1C6-47F0-998C-9437A8395621}")
ZP_LEVEL(Abstraction, Dependency, "{E28CF7B2-0E8E-4280-86F5-37FA26D61DEE}")
ZP_LEVEL(Binding, Dependency, "{EA7F35B9-AC74-4F74-A179-2CF9B5239584}")
ZP_LEVEL(Permission, Dependency, "{8EFF80CA-D1AA-4041-9587-07E9D005BE60}")
ZP_LEVEL(Access, Permission, "{98F0A145-0C82-44A6-B702-90932FC62DA0}")
ZP_LEVEL(ElementExport, Permission, "{EDF5C60B-E4F5-46EE-A951-6A2D8CF41C47}")
ZP_LEVEL(ElementImport, Permission, "{89D15A1F-26A6-4855-97A5-C83B31CFF099}")
ZP_LEVEL(FriendPermission, Permission, "{2AAF3921-BECC-4A68-B6D0-445535AB2E66}")
ZP_LEVEL(Import, Permission, "{0195A247-85E6-454F-85B5-84A152C95A9A}")
ZP_LEVEL(Usage, Dependency, "{5AE4A17E-6682-49BB-BF12-026230F63ADA}")
ZP_LEVEL(Call, Usage, "{B590711E-2D43-4BB1-B55D-BE71D6E5A260}")
ZP_LEVEL(Create, Usage, "{07F12A74-46C7-420D-A528-2E85DE7F04CA}")
ZP_LEVEL(FriendUsage, Usage, "{4D049B2D-6713-434E-8073-790BE1213EA1}")
ZP_LEVEL(Instantiate, Usage, "{DBD3D3D2-1295-4420-9EAE-06568CDD7591}")
ZP_LEVEL(Send, Usage, "{DFB17F0F-AC63-4DEA-B157-3A8775300266}")
ZP_LEVEL(ElementResidence, ConsumerSupplierRelationship, "{FF92CE27-8B42-4A07-A3E0-CCF3E7ECA8F1}")
ZP_LEVEL(Deploy, ElementResidence, "{06FED3E0-9543-406F-8462-C86C8FECC6B5}")
ZP_LEVEL(Support, ElementResidence, "{074B3F93-1445-4543-AA38-8EF2E6E90F32}")
ZP_LEVEL(Generalization, ConsumerSupplierRelationship, "{38DE9786-087E-40B5-AA90-95C85C660D7A}")
ZP_LEVEL(Realization, ConsumerSupplierRelationship, "{9AC205E9-924C-41A7-B201-226096CD70F3}")
ZP_LEVEL(TypeUsage, ConsumerSupplierRelationship, "{52D17E0A-5DEA-4013-A537-DBB28A88A3BF}")
ZP_LEVEL(Parameter, TypeUsage, "{AF7668A6-F2D0-43B2-B60E-846AE8C83B9C}")
ZP_LEVEL(StructuralFeature, TypeUsage, "{8C90638C-7340-4830-B1F7-F44A35275EEA}")
ZP_LEVEL(AssociationEnd, StructuralFeature, "{919E1BBD-D1EF-47D7-B3C7-0719E004509A}")
ZP_LEVEL(Attribute, StructuralFeature, "{101DDAE0-678A-4794-A712-E75E0E180B6E}")
ZP_LEVEL(Extend, DirectedRelationship, "{785CE751-6DF2-45D5-BD13-246462E7C456}")
ZP_LEVEL(Flow, DirectedRelationship, "{F90F737D-E97E-4EB0-BE05-1125C0D6AC92}")
ZP_LEVEL(GeneralRelationship, DirectedRelationship, "{C670CA1B-28C5-45B3-B4CA-D66CEA88EC66}")
ZP_LEVEL(Include, DirectedRelationship, "{D3021A73-1F11-4755-9584-1423DFA74459}")
ZP_LEVEL(NoteAttachment, SimpleRelationship, "{81E11432-24F3-4251-91C5-422E03FBB664}")
ZP_LEVEL(Transition, Relationship, "{8E22D412-E565-4351-AE11-FC73047A9CD5}")

// Values, state machines and states.
ZP_LEVEL(SimpleValue, NamedModelElement, "{10C82460-F32A-4373-928E-3B85A82031D9}")
ZP_LEVEL(BooleanValue, SimpleValue, "{DB2E6943-EC97-4269-BFA5-1D59CA2809BC}")
ZP_LEVEL(IntegerValue, SimpleValue, "{D7BAA0D4-5913-4CCE-9ED7-C47E92391364}")
ZP_LEVEL(RealValue, SimpleValue, "{4CAF5380-E392-468C-9C49-9FA58274D4EB}")
ZP_LEVEL(StringValue, SimpleValue, "{74FD3B30-D1C4-48DA-A1D2-93EE9422FE0F}")
ZP_LEVEL(StateMachine, NamedModelElement, "{C12D1326-A778-46B9-9D3B-3EE8153A425C}")
ZP_LEVEL(ActivityGraph, StateMachine, "{79730456-E63B-4095-BE63-B465DDEC8178}")
inline constexpr IID IID_StateVertex = VORM_GUID("{E1690FC9-2D01-4AB6-B5B1-8F399D4D0BF2}");
class CStateVertex : public TypeLevel<CNamedModelElement, IID_StateVertex> {
  ZP_TYPE_UNIT(StateVertex, u"NamedModelElement")
 public:
  // The nearest container of the vertex that is a state machine, or null.
  IUnknownPtr FindOwningStateMachine();
  bool GetOwningStateMachine(FRWArtifactAdapterCollection* result);
  // The owning state machine when it is an activity graph.
  bool GetOwningActivityGraph(FRWArtifactAdapterCollection* result);
  // The partitions a search of the enclosing activity graph finds for the
  // vertex; none outside an activity graph.
  bool GetSwimlanes(FRWArtifactAdapterCollection* result);
};
ZP_LEVEL(Decision, StateVertex, "{51FFEEB9-C79E-404A-9D00-5C1DAC115F12}")
ZP_LEVEL(InitialState, StateVertex, "{B15D1925-131C-4B18-BB36-3C60D324FECC}")
ZP_LEVEL(ProxyState, StateVertex, "{FEFC6580-BC16-4328-8F53-39A8E245E4BF}")
ZP_LEVEL(PseudoState, StateVertex, "{1C8D4210-03E1-40BA-A112-DB2ADD802A7E}")
ZP_LEVEL(State, StateVertex, "{93AE2F33-DC5A-4D6A-995D-3D08DE5532A9}")
ZP_LEVEL(CompositeState, State, "{30FCE29B-2864-4708-BCA2-07E1803422FE}")
ZP_LEVEL(Activity, CompositeState, "{A848A42B-8358-456A-9F0A-93407EF2D2B5}")
ZP_LEVEL(FinalState, State, "{47C8C47D-3A41-4A92-933C-01DB09060083}")
ZP_LEVEL(ObjectFlowState, State, "{F12F4A09-93B1-4419-BF55-E8778C2B3240}")
ZP_LEVEL(SubmachineState, State, "{E2E73EF7-0B80-49C1-BF53-D4BBC11AFCA7}")
ZP_LEVEL(SubactivityState, SubmachineState, "{EE7D28DA-16FD-42E4-A8C6-C471C945AB17}")
ZP_LEVEL(StubState, StateVertex, "{F8AA34C0-D96F-42DA-99A8-90C06F43BCDB}")
ZP_LEVEL(SynchState, StateVertex, "{69B16162-3E2C-4495-8ADF-72B64FC603F7}")
ZP_LEVEL(Synchronization, StateVertex, "{5DD8AFB7-3EDF-48DB-B80C-DB8D1CAE3C1A}")
ZP_LEVEL(StructuralFeatureLink, NamedModelElement, "{69A5DE7A-9CC0-4533-B01F-0B5AACE22F56}")
ZP_LEVEL(AttributeLink, StructuralFeatureLink, "{AAA3BCAB-37B5-496F-BC5C-1CA7A1799137}")
ZP_LEVEL(LinkEnd, StructuralFeatureLink, "{F58D7B22-AC71-4901-A78C-12DA3427AFA7}")
ZP_LEVEL(TemplateParameter, NamedModelElement, "{40AA5000-4CDC-449C-B5B9-E8F5A071A2D5}")
ZP_LEVEL(Text, NamedModelElement, "{01E089D7-C7E6-48E8-8A41-8C70670CA12F}")
ZP_LEVEL(TemplateArgument, ModelElement, "{65866C99-1067-4794-85CF-F2218AF08E63}")

// Expressions, profiles and tagged values (below Element itself).
inline constexpr IID IID_Expression = VORM_GUID("{E8F7A3CF-5B81-444C-A53E-C59A164EEEBD}");
class CExpression : public TypeLevel<CElement, IID_Expression> {
  ZP_TYPE_UNIT(Expression, u"Element")
 public:
  HRESULT GetAbsolutePathRepresentation(VARIANT* value);
};
ZP_LEVEL(TypeExpression, Expression, "{F0DDED7B-1550-409D-BB22-281643F690E8}")
ZP_LEVEL(URL, Expression, "{3F55DCB2-3DBB-410C-9AFA-5C4C0CB244D3}")
ZP_LEVEL(Profile, Element, "{5A3CD088-FB03-4138-891D-8244DCE4FEFC}")
ZP_LEVEL(TagDefinition, Element, "{617BA2C8-2BCF-4BB9-B545-1CC5C54EF605}")
inline constexpr IID IID_TaggedValue = VORM_GUID("{DFEDEE47-A3DC-4381-8455-C4B88CC79502}");
class CTaggedValue : public TypeLevel<CElement, IID_TaggedValue> {
  ZP_TYPE_UNIT(TaggedValue, u"Element")
 public:
  // The tag definition's display name, else the tagged value's own.
  HRESULT GetDisplayName(VARIANT* value);
  // The value as text: empty for references, "<number> - <text>" for an
  // enumeration, else the tool's text.
  HRESULT GetValueAsString(VARIANT* value);
  // A tagged value's tag definition (its definition interface), or null.
  static IUnknownPtr TagDefinitionOf(IUnknown* taggedValue);
};
ZP_LEVEL(TaggedValueLiteral, Element, "{47DE7A66-FDB0-4E3F-BE84-DFAB4B55CE78}")
ZP_LEVEL(TaggedValueSet, Element, "{372E548B-EA5C-4DEE-968C-9075DC2D5C58}")
ZP_LEVEL(Stereotype, TaggedValueSet, "{D59CDC1C-913C-42A7-92B2-9AE82F81EC69}")
ZP_LEVEL(Style, TaggedValueSet, "{23931527-2F4B-4BF7-B6A7-1600B5581CD3}")
ZP_LEVEL(Workspace, Element, "{0264613F-0F59-468B-BC55-ED6DF3B5E646}")

// Two types that wrap no model-server object; only the adapter makes them.

// The visible tagged values of one extensible element that share a
// category name. Made afresh for every request from the element's tagged
// values and its model's category cache, so a change in the model shows at
// the next request.
class CTaggedValueCategory : public FRWInternalObject {
 public:
  CTaggedValueCategory(FRWObjectReference<CExtensibleElement> element, _bstr_t name)
      : element_(std::move(element)), name_(std::move(name)) {}
  static const TypeDescriptor& Descriptor();
  static std::span<const TypeEntry<CTaggedValueCategory>> Members();
  static const std::vector<LocatorEntry>& Locators();
  static void Register(FRWTypeRegistration& registration) { RegisterUnit<CTaggedValueCategory>(registration); }

  // The element is the category's context.
  void GetContextReference(FRWInternalObjectReference& reference) override;

  void AddTaggedValue(IUnknown* taggedValue) { values_.emplace_back(taggedValue); }
  bool HasTaggedValues() const { return !values_.empty(); }
  const _bstr_t& Name() const { return name_; }
  HRESULT GetName(VARIANT* value);
  bool GetVisibleTaggedValues(FRWArtifactAdapterCollection* result);
  static bool LocateByName(FRWInternalObject* context, FRWArguments& arguments, FRWInternalObjectReference& result);

 private:
  FRWObjectReference<CExtensibleElement> element_;
  _bstr_t name_;
  std::vector<IUnknownPtr> values_;
};

// Category name -> category, ordered by code unit (so case-sensitive).
using TaggedValueCategoryMap = std::map<std::u16string, FRWObjectReference<CTaggedValueCategory>>;

// Fills the map with the categories of the element's visible tagged values.
// A tagged value without its interface or its tag definition is left out
// and written to the log; a server failure raises.
void BuildTaggedValueCategories(CExtensibleElement* element, TaggedValueCategoryMap& categories);

// A bend point of a connector view: a snapshot of its coordinates, made
// anew for every read. It stands inside its connector view at its index
// there (the locator's key), so that the core can name it: a report lists
// the points of a connector, and a point found again by its name is the
// connector's point at that index.
class CUMLPoint : public FRWInternalObject {
 public:
  CUMLPoint(FRWObjectReference<CConnectorView> connector, long index, long x, long y)
      : connector_(std::move(connector)), index_(index), x_(x), y_(y) {}
  static const TypeDescriptor& Descriptor();
  static std::span<const TypeEntry<CUMLPoint>> Members();
  static const std::vector<LocatorEntry>& Locators() { return NoLocators(); }
  // The members, then the point locator on connector views; a core that
  // refuses the locator leaves the type with its members alone.
  static void Register(FRWTypeRegistration& registration);
  // The point of the connector with an index (the "Index" key).
  static bool LocateOnConnector(FRWInternalObject* context, FRWArguments& arguments,
                                FRWInternalObjectReference& result);
  // The connector view the point belongs to.
  void GetContextReference(FRWInternalObjectReference& reference) override;
  HRESULT GetX(VARIANT* value) { return DeliverValue(value, _variant_t(x_)); }
  HRESULT GetY(VARIANT* value) { return DeliverValue(value, _variant_t(y_)); }
  HRESULT GetIndex(VARIANT* value) { return DeliverValue(value, _variant_t(index_)); }

 private:
  FRWObjectReference<CConnectorView> connector_;
  long index_, x_, y_;
};

}  // namespace zeltpask
