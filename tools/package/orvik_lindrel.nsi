; The Windows setup program: both VST 2 plug-ins and both DirectX adapter pairs, chosen as components.
; tools/package.sh builds it with makensis, defining:
;   VERSION       the product version (CMake's project version)
;   STAGE32/64    `cmake --install` trees of the win32 and win64 builds
;   FILTER_CLSID  the adapter's filter class, braced, to check each registration
;   OUTFILE       the setup program to write
; Command line (besides NSIS's own /S and /D=FOLDER, which comes last):
;   /COMPONENTS=vst64,vst32,dx64,dx32,help   only these (default: every one this Windows can run)
;   /VST64=FOLDER /VST32=FOLDER              the VST 2 folders (default: as last time, else Common Files\VST2)
; Exit codes: 0 installed, 1 cancelled, 2 aborted (a file in use, a bad command line),
; 3 installed but an adapter failed to register.

Unicode true
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include x64.nsh
!include FileFunc.nsh
!include Sections.nsh

!define PRODUCT "Orvik Lindrel"
!define PUBLISHER "Halvard Audio"
!define STATE_KEY "Software\${PUBLISHER}\${PRODUCT}"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define PLUGIN "Orvik_Lindrel.dll"
!define ADAPTER "sparlink.dll"
!define HELP "sparlink.chm"
!define EXIT_NOT_REGISTERED 3

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\${PRODUCT}"
BrandingText "${PUBLISHER}"
VIProductVersion "${VERSION_QUAD}"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright ${PUBLISHER}"

Var Vst64Dir
Var Vst32Dir
Var Installed   ; the components the last install left, as ",vst64,dx32," and so on
Var Chosen      ; the components of this run, in the same form
; The outermost folder setup made for each folder it fills (none: ""), so that removing takes
; away exactly those folders and no folder that was there before.
Var Vst64Made
Var Vst32Made
Var InstMade

!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_SMALLDESC
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_DIRECTORYPAGE_TEXT_TOP "Setup installs the DirectX adapters (one folder for each kind of host), the help file and the uninstaller into this folder."
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipUnlessVst64
!define MUI_DIRECTORYPAGE_VARIABLE $Vst64Dir
!define MUI_PAGE_HEADER_SUBTEXT "The VST 2 folder of your 64-bit hosts."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Setup puts the VST 2 plug-in for 64-bit hosts into this folder. Choose the folder your 64-bit hosts scan for VST 2 plug-ins."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "VST 2 folder for 64-bit hosts"
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipUnlessVst32
!define MUI_DIRECTORYPAGE_VARIABLE $Vst32Dir
!define MUI_PAGE_HEADER_SUBTEXT "The VST 2 folder of your 32-bit hosts."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Setup puts the VST 2 plug-in for 32-bit hosts into this folder. Choose the folder your 32-bit hosts scan for VST 2 plug-ins."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "VST 2 folder for 32-bit hosts"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; ---- shared by the installer and the uninstaller (NSIS wants "un." on the uninstaller's copies)

!macro SharedFunctions UN
; Our registry keys live in the 64-bit view on 64-bit Windows, where a 64-bit program looks.
Function ${UN}UseOurRegView
  ${If} ${RunningX64}
    SetRegView 64
  ${Else}
    SetRegView 32
  ${EndIf}
FunctionEnd

; Waits until the file can be written (a host that has the DLL loaded holds it), or aborts
; before anything has changed. $R0: the file.
Function ${UN}WaitUntilWritable
  ${If} ${FileExists} "$R0"
    retry:
    ClearErrors
    FileOpen $R1 "$R0" a
    ${If} ${Errors}
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$R0 is in use, most likely by a host that has ${PRODUCT} loaded.$\r$\n$\r$\nClose that program and choose Retry, or Cancel to leave the installed files as they are." /SD IDCANCEL IDRETRY retry
      DetailPrint "In use: $R0"
      SetErrorLevel 2
      Abort "$R0 is in use; nothing was changed."
    ${EndIf}
    FileClose $R1
  ${EndIf}
FunctionEnd

; The regsvr32 of the adapter's own kind. $R2: 64 or 32; gives $R3.
Function ${UN}Regsvr32For
  ${If} $R2 == 32
  ${AndIf} ${RunningX64}
    StrCpy $R3 "$WINDIR\SysWOW64\regsvr32.exe"
  ${Else}
    ; On 64-bit Windows the caller turns file-system redirection off, so this is the 64-bit one.
    StrCpy $R3 "$WINDIR\System32\regsvr32.exe"
  ${EndIf}
FunctionEnd

; Runs regsvr32 /s [/u] on an adapter. $R0: the adapter's folder, $R2: 64 or 32, $R4: "" or "/u ".
; Gives regsvr32's exit code in $R5.
Function ${UN}RunRegsvr32
  Call ${UN}Regsvr32For
  ${If} $R2 == 64
    ${DisableX64FSRedirection}
  ${EndIf}
  ClearErrors
  ExecWait '"$R3" /s $R4"$R0\${ADAPTER}"' $R5
  ${If} ${Errors}
    StrCpy $R5 "not started"
  ${EndIf}
  ${If} $R2 == 64
    ${EnableX64FSRedirection}
  ${EndIf}
  Call ${UN}UseOurRegView
FunctionEnd

; Unregisters and removes one adapter folder's files. $R0: the folder, $R2: 64 or 32.
Function ${UN}RemoveAdapter
  ${If} ${FileExists} "$R0\${ADAPTER}"
    StrCpy $R4 "/u "
    Call ${UN}RunRegsvr32
    DetailPrint "Unregistered $R0\${ADAPTER} (regsvr32: $R5)"
  ${EndIf}
  Call ${UN}RemoveAdapterFiles
FunctionEnd

; Removes one adapter folder's files, and the folder when nothing else is in it. $R0: the folder.
Function ${UN}RemoveAdapterFiles
  Delete "$R0\${ADAPTER}"
  Delete "$R0\${PLUGIN}"
  Delete "$R0\${HELP}"
  RMDir "$R0"
FunctionEnd

; Removes the folders setup made: $R0 when it is empty, then each empty parent up to $R1, the
; outermost folder setup made for it. $R1 "": the folder was there before, and stays.
Function ${UN}RemoveEmptyFolders
  ${IfThen} $R1 == "" ${|} Return ${|}
  Push $R0
  Push $R2
  Push $R3
  StrLen $R3 $R1
  ${Do}
    RMDir "$R0"
    ${IfThen} ${FileExists} "$R0\*.*" ${|} ${ExitDo} ${|}
    ${IfThen} $R0 == $R1 ${|} ${ExitDo} ${|}
    ${GetParent} $R0 $R0
    StrLen $R2 $R0
    ${IfThen} $R2 < $R3 ${|} ${ExitDo} ${|}
  ${Loop}
  Pop $R3
  Pop $R2
  Pop $R0
FunctionEnd

; Removes the plug-in from a VST 2 folder, and the folders setup made for it when nothing else
; is in them. $R0: the folder, $R1: the outermost folder setup made.
Function ${UN}RemoveVstPlugin
  ${If} "$R0" != ""
    Delete "$R0\${PLUGIN}"
    Call ${UN}RemoveEmptyFolders
  ${EndIf}
FunctionEnd

; Reads what the last install left: $INSTDIR is not touched, the rest goes into the variables.
Function ${UN}ReadInstalledState
  ReadRegStr $Vst64Dir HKLM "${STATE_KEY}" "Vst64Dir"
  ReadRegStr $Vst32Dir HKLM "${STATE_KEY}" "Vst32Dir"
  ReadRegStr $Installed HKLM "${STATE_KEY}" "Components"
  ReadRegStr $Vst64Made HKLM "${STATE_KEY}" "Vst64Made"
  ReadRegStr $Vst32Made HKLM "${STATE_KEY}" "Vst32Made"
  ReadRegStr $InstMade HKLM "${STATE_KEY}" "InstallDirMade"
FunctionEnd

; Whether the component list $R6 (",vst64,dx32,") holds the name $R7: sets the error flag when not.
Function ${UN}ListHas
  Push $0
  Push $1
  Push $2
  StrLen $0 ",$R7,"
  StrCpy $1 0
  ${Do}
    StrCpy $2 $R6 $0 $1
    ${IfThen} $2 == "" ${|} ${ExitDo} ${|}
    ${IfThen} $2 == ",$R7," ${|} ${ExitDo} ${|}
    IntOp $1 $1 + 1
  ${Loop}
  StrCpy $1 $2
  Pop $2
  ${If} $1 == ""
    Pop $1
    Pop $0
    SetErrors
  ${Else}
    Pop $1
    Pop $0
    ClearErrors
  ${EndIf}
FunctionEnd
!macroend

!insertmacro SharedFunctions ""
!insertmacro SharedFunctions "un."

; The files each component puts down, for the in-use check before anything is written.
!macro WaitForComponentFiles LIST
  StrCpy $R6 "${LIST}"
  StrCpy $R7 vst64
  Call ListHas
  ${IfNot} ${Errors}
  ${AndIf} $Vst64Dir != ""
    StrCpy $R0 "$Vst64Dir\${PLUGIN}"
    Call WaitUntilWritable
  ${EndIf}
  StrCpy $R7 vst32
  Call ListHas
  ${IfNot} ${Errors}
  ${AndIf} $Vst32Dir != ""
    StrCpy $R0 "$Vst32Dir\${PLUGIN}"
    Call WaitUntilWritable
  ${EndIf}
  StrCpy $R7 dx64
  Call ListHas
  ${IfNot} ${Errors}
    StrCpy $R0 "$INSTDIR\x64\${ADAPTER}"
    Call WaitUntilWritable
    StrCpy $R0 "$INSTDIR\x64\${PLUGIN}"
    Call WaitUntilWritable
  ${EndIf}
  StrCpy $R7 dx32
  Call ListHas
  ${IfNot} ${Errors}
    StrCpy $R0 "$INSTDIR\x86\${ADAPTER}"
    Call WaitUntilWritable
    StrCpy $R0 "$INSTDIR\x86\${PLUGIN}"
    Call WaitUntilWritable
  ${EndIf}
!macroend

; Copies one file; a file that cannot be written aborts with the reason.
!macro PutFile SOURCE
  ClearErrors
  SetOverwrite try
  File "${SOURCE}"
  ${If} ${Errors}
    SetErrorLevel 2
    Abort "Could not write into $OUTDIR (${SOURCE}); the installed set may be incomplete: run setup again."
  ${EndIf}
!macroend

; ---- the installer

Var PreviousVst64Dir
Var PreviousVst32Dir
Var PreviousVst64Made
Var PreviousVst32Made
Var PreviousInstDir
Var PreviousInstMade

; The outermost folder of $R0 that does not exist yet, in $R1 ("" when $R0 exists).
Function OutermostMissing
  StrCpy $R1 ""
  StrCpy $R2 $R0
  ${Do}
    ${IfThen} ${FileExists} "$R2\*.*" ${|} ${ExitDo} ${|}
    StrCpy $R1 $R2
    ${GetParent} $R2 $R2
    ${IfThen} $R2 == "" ${|} ${ExitDo} ${|}
  ${Loop}
FunctionEnd

; Sets the variable MADE for the folder FOLDER about to be filled, which was PREVIOUS last time.
!macro NoteFoldersMade FOLDER PREVIOUS MADE
  StrCpy $R0 "${FOLDER}"
  Call OutermostMissing
  ${If} $R1 != ""
    StrCpy ${MADE} $R1
  ${ElseIf} "${FOLDER}" != "${PREVIOUS}"
    StrCpy ${MADE} ""
  ${EndIf}
!macroend

Section "-Prepare"
  Call ChosenComponents
  ; Every file this run replaces or removes must be free before the first one changes.
  !insertmacro WaitForComponentFiles "$Chosen"
  StrCpy $R9 $Vst64Dir
  StrCpy $R8 $Vst32Dir
  StrCpy $Vst64Dir $PreviousVst64Dir
  StrCpy $Vst32Dir $PreviousVst32Dir
  !insertmacro WaitForComponentFiles "$Installed"
  StrCpy $Vst64Dir $R9
  StrCpy $Vst32Dir $R8
  !insertmacro NoteFoldersMade $INSTDIR $PreviousInstDir $InstMade
  SetOutPath "$INSTDIR"
SectionEnd

SectionGroup /e "VST 2 plug-in" GroupVst
  Section "For 64-bit hosts" SecVst64
    !insertmacro NoteFoldersMade $Vst64Dir $PreviousVst64Dir $Vst64Made
    SetOutPath "$Vst64Dir"
    !insertmacro PutFile "${STAGE64}/lib/vst/${PLUGIN}"
  SectionEnd
  Section "For 32-bit hosts" SecVst32
    !insertmacro NoteFoldersMade $Vst32Dir $PreviousVst32Dir $Vst32Made
    SetOutPath "$Vst32Dir"
    !insertmacro PutFile "${STAGE32}/lib/vst/${PLUGIN}"
  SectionEnd
SectionGroupEnd

; Registers the adapter in $R0 with the regsvr32 of its kind ($R2) and checks that COM now finds
; this very file for the filter class in that kind's view of the registry.
Function RegisterAdapter
  StrCpy $R4 ""
  Call RunRegsvr32
  ${If} $R2 == 64
    SetRegView 64
  ${Else}
    SetRegView 32
  ${EndIf}
  ReadRegStr $R6 HKCR "CLSID\${FILTER_CLSID}\InprocServer32" ""
  Call UseOurRegView
  ${If} $R5 == 0
  ${AndIf} $R6 == "$R0\${ADAPTER}"
    DetailPrint "Registered $R0\${ADAPTER} for $R2-bit hosts"
  ${Else}
    DetailPrint "Registering $R0\${ADAPTER} failed (regsvr32: $R5, registered server: '$R6')"
    SetErrorLevel ${EXIT_NOT_REGISTERED}
    MessageBox MB_OK|MB_ICONSTOP "The DirectX adapter for $R2-bit hosts could not be registered:$\r$\n$R0\${ADAPTER}$\r$\n(regsvr32 exit code $R5)$\r$\n$\r$\n$R2-bit DirectX hosts will not find ${PRODUCT} DX. Run setup again, or register the adapter by hand with $R3 from a command prompt run as administrator." /SD IDOK
  ${EndIf}
FunctionEnd

SectionGroup /e "DirectX adapter" GroupDx
  Section "For 64-bit hosts" SecDx64
    SetOutPath "$INSTDIR\x64"
    !insertmacro PutFile "${STAGE64}/bin/${ADAPTER}"
    !insertmacro PutFile "${STAGE64}/lib/vst/${PLUGIN}"
    StrCpy $R0 "$INSTDIR\x64"
    StrCpy $R2 64
    Call RegisterAdapter
  SectionEnd
  Section "For 32-bit hosts" SecDx32
    SetOutPath "$INSTDIR\x86"
    !insertmacro PutFile "${STAGE32}/bin/${ADAPTER}"
    !insertmacro PutFile "${STAGE32}/lib/vst/${PLUGIN}"
    StrCpy $R0 "$INSTDIR\x86"
    StrCpy $R2 32
    Call RegisterAdapter
  SectionEnd
SectionGroupEnd

; The adapter's Help button opens the file in the adapter's own folder: a copy beside each.
Section "Help file" SecHelp
  ${If} ${SectionIsSelected} ${SecDx64}
    SetOutPath "$INSTDIR\x64"
    !insertmacro PutFile "${STAGE64}/bin/${HELP}"
  ${EndIf}
  ${If} ${SectionIsSelected} ${SecDx32}
    SetOutPath "$INSTDIR\x86"
    !insertmacro PutFile "${STAGE32}/bin/${HELP}"
  ${EndIf}
  ; Without an adapter, the file still has a home.
  ${IfNot} ${SectionIsSelected} ${SecDx64}
  ${AndIfNot} ${SectionIsSelected} ${SecDx32}
    SetOutPath "$INSTDIR"
    !insertmacro PutFile "${STAGE32}/bin/${HELP}"
  ${EndIf}
SectionEnd

Section "-Finish"
  ; What the last install had and this one does not is taken away, so the state below is the truth.
  StrCpy $R6 $Installed
  StrCpy $R7 vst64
  Call ListHas
  ${IfNot} ${Errors}
    ${If} $PreviousVst64Dir != $Vst64Dir
    ${OrIfNot} ${SectionIsSelected} ${SecVst64}
      StrCpy $R0 $PreviousVst64Dir
      StrCpy $R1 $PreviousVst64Made
      Call RemoveVstPlugin
    ${EndIf}
  ${EndIf}
  StrCpy $R7 vst32
  Call ListHas
  ${IfNot} ${Errors}
    ${If} $PreviousVst32Dir != $Vst32Dir
    ${OrIfNot} ${SectionIsSelected} ${SecVst32}
      StrCpy $R0 $PreviousVst32Dir
      StrCpy $R1 $PreviousVst32Made
      Call RemoveVstPlugin
    ${EndIf}
  ${EndIf}
  ${IfNot} ${SectionIsSelected} ${SecDx64}
    StrCpy $R0 "$INSTDIR\x64"
    StrCpy $R2 64
    Call RemoveAdapter
  ${EndIf}
  ${IfNot} ${SectionIsSelected} ${SecDx32}
    StrCpy $R0 "$INSTDIR\x86"
    StrCpy $R2 32
    Call RemoveAdapter
  ${EndIf}
  ${IfNot} ${SectionIsSelected} ${SecHelp}
    Delete "$INSTDIR\x64\${HELP}"
    Delete "$INSTDIR\x86\${HELP}"
  ${EndIf}
  ${If} ${SectionIsSelected} ${SecDx64}
  ${OrIf} ${SectionIsSelected} ${SecDx32}
  ${OrIfNot} ${SectionIsSelected} ${SecHelp}
    Delete "$INSTDIR\${HELP}"
  ${EndIf}

  ; Installed elsewhere before: the old copies go (the registration now names the new ones).
  ${If} $PreviousInstDir != ""
  ${AndIf} $PreviousInstDir != $INSTDIR
    StrCpy $R0 "$PreviousInstDir\x64"
    Call RemoveAdapterFiles
    StrCpy $R0 "$PreviousInstDir\x86"
    Call RemoveAdapterFiles
    Delete "$PreviousInstDir\${HELP}"
    Delete "$PreviousInstDir\uninstall.exe"
    StrCpy $R0 $PreviousInstDir
    StrCpy $R1 $PreviousInstMade
    Call RemoveEmptyFolders
  ${EndIf}

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${STATE_KEY}" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${STATE_KEY}" "Version" "${VERSION}"
  WriteRegStr HKLM "${STATE_KEY}" "Components" "$Chosen"
  WriteRegStr HKLM "${STATE_KEY}" "InstallDirMade" "$InstMade"
  ${If} ${SectionIsSelected} ${SecVst64}
    WriteRegStr HKLM "${STATE_KEY}" "Vst64Dir" "$Vst64Dir"
    WriteRegStr HKLM "${STATE_KEY}" "Vst64Made" "$Vst64Made"
  ${EndIf}
  ${If} ${SectionIsSelected} ${SecVst32}
    WriteRegStr HKLM "${STATE_KEY}" "Vst32Dir" "$Vst32Dir"
    WriteRegStr HKLM "${STATE_KEY}" "Vst32Made" "$Vst32Made"
  ${EndIf}

  StrCpy $R0 0
  ${ForEach} $R1 ${SecVst64} ${SecHelp} + 1
    ${If} ${SectionIsSelected} $R1
      SectionGetSize $R1 $R2
      IntOp $R0 $R0 + $R2
    ${EndIf}
  ${Next}
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $R0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

LangString DescVst64 ${LANG_ENGLISH} "Orvik_Lindrel.dll for 64-bit VST 2 hosts, in their VST 2 folder."
LangString DescVst32 ${LANG_ENGLISH} "Orvik_Lindrel.dll for 32-bit VST 2 hosts, in their VST 2 folder."
LangString DescDx64 ${LANG_ENGLISH} "Orvik Lindrel DX for 64-bit DirectX hosts, registered with the 64-bit regsvr32."
LangString DescDx32 ${LANG_ENGLISH} "Orvik Lindrel DX for 32-bit DirectX hosts, registered with the 32-bit regsvr32."
LangString DescHelp ${LANG_ENGLISH} "The adapter's help file, sparlink.chm, which its Help button opens."
!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecVst64} $(DescVst64)
  !insertmacro MUI_DESCRIPTION_TEXT ${SecVst32} $(DescVst32)
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDx64} $(DescDx64)
  !insertmacro MUI_DESCRIPTION_TEXT ${SecDx32} $(DescDx32)
  !insertmacro MUI_DESCRIPTION_TEXT ${SecHelp} $(DescHelp)
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function SkipUnlessVst64
  ${IfNot} ${SectionIsSelected} ${SecVst64}
    Abort
  ${EndIf}
FunctionEnd

Function SkipUnlessVst32
  ${IfNot} ${SectionIsSelected} ${SecVst32}
    Abort
  ${EndIf}
FunctionEnd

; Selects or clears section $R1 as the list $R6 names $R7.
Function SelectAsListed
  Call ListHas
  ${If} ${Errors}
    !insertmacro UnselectSection $R1
  ${Else}
    !insertmacro SelectSection $R1
  ${EndIf}
FunctionEnd

;  Sets the error flag unless every name in the list $R6 is a component's.
Function CheckComponentNames
  StrCpy $R4 $R6 "" 1
  StrCpy $R5 ""
  ${Do}
    StrCpy $R3 $R4 1
    StrCpy $R4 $R4 "" 1
    ${If} $R3 == ","
    ${OrIf} $R3 == ""
      ${If} $R5 != ""
      ${AndIf} $R5 != vst64
      ${AndIf} $R5 != vst32
      ${AndIf} $R5 != dx64
      ${AndIf} $R5 != dx32
      ${AndIf} $R5 != help
        SetErrors
        Return
      ${EndIf}
      StrCpy $R5 ""
      ${IfThen} $R3 == "" ${|} ${ExitDo} ${|}
    ${ElseIf} $R3 != " "
      StrCpy $R5 "$R5$R3"
    ${EndIf}
  ${Loop}
  ClearErrors
FunctionEnd

; Drops the blanks that end $R0 (GetOptions keeps those before the next option).
Function TrimEnd
  ${Do}
    StrCpy $R1 $R0 1 -1
    ${IfThen} $R1 != " " ${|} ${ExitDo} ${|}
    StrCpy $R0 $R0 -1
  ${Loop}
FunctionEnd

; A command-line mistake ends the run before anything is written.
!macro RefuseCommandLine TEXT
  MessageBox MB_OK|MB_ICONSTOP "${TEXT}$\r$\n$\r$\nUsage: setup [/S] [/COMPONENTS=vst64,vst32,dx64,dx32,help] [/VST64=FOLDER] [/VST32=FOLDER] [/D=FOLDER]" /SD IDOK
  SetErrorLevel 2
  Quit
!macroend

Function .onInit
  Call UseOurRegView
  Call ReadInstalledState
  StrCpy $PreviousVst64Dir $Vst64Dir
  StrCpy $PreviousVst32Dir $Vst32Dir
  StrCpy $PreviousVst64Made $Vst64Made
  StrCpy $PreviousVst32Made $Vst32Made
  StrCpy $PreviousInstMade $InstMade
  ReadRegStr $PreviousInstDir HKLM "${STATE_KEY}" "InstallDir"
  ; /D= wins; else the folder of the last install; else Program Files of this Windows' own kind.
  ${If} $INSTDIR == "$PROGRAMFILES\${PRODUCT}"
    ReadRegStr $R0 HKLM "${STATE_KEY}" "InstallDir"
    ${If} $R0 != ""
      StrCpy $INSTDIR $R0
    ${ElseIf} ${RunningX64}
      StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
    ${EndIf}
  ${EndIf}
  ${If} $Vst64Dir == ""
    StrCpy $Vst64Dir "$COMMONFILES64\VST2"
  ${EndIf}
  ${If} $Vst32Dir == ""
    StrCpy $Vst32Dir "$COMMONFILES32\VST2"
  ${EndIf}

  ${GetParameters} $R9
  ClearErrors
  ${GetOptions} $R9 "/VST64=" $R0
  ${IfNot} ${Errors}
    Call TrimEnd
    StrCpy $Vst64Dir $R0
  ${EndIf}
  ClearErrors
  ${GetOptions} $R9 "/VST32=" $R0
  ${IfNot} ${Errors}
    Call TrimEnd
    StrCpy $Vst32Dir $R0
  ${EndIf}
  ClearErrors
  ${GetOptions} $R9 "/COMPONENTS=" $R0
  ${IfNot} ${Errors}
    ; The whole list is checked before any section changes.
    StrCpy $R6 ",$R0,"
    Call CheckComponentNames
    ${If} ${Errors}
    ${OrIf} $R0 == ""
      !insertmacro RefuseCommandLine "/COMPONENTS=$R0: the components are vst64, vst32, dx64, dx32 and help, separated by commas."
    ${EndIf}
    ${IfNot} ${RunningX64}
      StrCpy $R7 vst64
      Call ListHas
      ${IfNot} ${Errors}
        !insertmacro RefuseCommandLine "/COMPONENTS=$R0: vst64 needs 64-bit Windows."
      ${EndIf}
      StrCpy $R7 dx64
      Call ListHas
      ${IfNot} ${Errors}
        !insertmacro RefuseCommandLine "/COMPONENTS=$R0: dx64 needs 64-bit Windows."
      ${EndIf}
    ${EndIf}
    StrCpy $R1 ${SecVst64}
    StrCpy $R7 vst64
    Call SelectAsListed
    StrCpy $R1 ${SecVst32}
    StrCpy $R7 vst32
    Call SelectAsListed
    StrCpy $R1 ${SecDx64}
    StrCpy $R7 dx64
    Call SelectAsListed
    StrCpy $R1 ${SecDx32}
    StrCpy $R7 dx32
    Call SelectAsListed
    StrCpy $R1 ${SecHelp}
    StrCpy $R7 help
    Call SelectAsListed
  ${EndIf}

  ; 32-bit Windows runs only 32-bit hosts: the 64-bit parts are not offered.
  ${IfNot} ${RunningX64}
    !insertmacro UnselectSection ${SecVst64}
    !insertmacro UnselectSection ${SecDx64}
    SectionSetText ${SecVst64} ""
    SectionSetText ${SecDx64} ""
  ${EndIf}
FunctionEnd

; The chosen components, once the pages are done.
Function ChosenComponents
  StrCpy $Chosen ","
  ${If} ${SectionIsSelected} ${SecVst64}
    StrCpy $Chosen "$Chosenvst64,"
  ${EndIf}
  ${If} ${SectionIsSelected} ${SecVst32}
    StrCpy $Chosen "$Chosenvst32,"
  ${EndIf}
  ${If} ${SectionIsSelected} ${SecDx64}
    StrCpy $Chosen "$Chosendx64,"
  ${EndIf}
  ${If} ${SectionIsSelected} ${SecDx32}
    StrCpy $Chosen "$Chosendx32,"
  ${EndIf}
  ${If} ${SectionIsSelected} ${SecHelp}
    StrCpy $Chosen "$Chosenhelp,"
  ${EndIf}
FunctionEnd

; ---- the uninstaller

Section "Uninstall"
  ; Nothing is unregistered or removed while a host still holds one of the files.
  StrCpy $R6 $Installed
  StrCpy $R7 vst64
  Call un.ListHas
  ${IfNot} ${Errors}
    StrCpy $R0 "$Vst64Dir\${PLUGIN}"
    Call un.WaitUntilWritable
  ${EndIf}
  StrCpy $R7 vst32
  Call un.ListHas
  ${IfNot} ${Errors}
    StrCpy $R0 "$Vst32Dir\${PLUGIN}"
    Call un.WaitUntilWritable
  ${EndIf}
  ${ForEach} $R9 0 1 + 1
    ${If} $R9 == 0
      StrCpy $R8 "$INSTDIR\x64"
    ${Else}
      StrCpy $R8 "$INSTDIR\x86"
    ${EndIf}
    StrCpy $R0 "$R8\${ADAPTER}"
    Call un.WaitUntilWritable
    StrCpy $R0 "$R8\${PLUGIN}"
    Call un.WaitUntilWritable
  ${Next}

  ; Each adapter leaves COM before its files go; a file the user saved beside one stays.
  ${If} ${RunningX64}
    StrCpy $R0 "$INSTDIR\x64"
    StrCpy $R2 64
    Call un.RemoveAdapter
  ${EndIf}
  StrCpy $R0 "$INSTDIR\x86"
  StrCpy $R2 32
  Call un.RemoveAdapter
  StrCpy $R7 vst64
  Call un.ListHas
  ${IfNot} ${Errors}
    StrCpy $R0 $Vst64Dir
    StrCpy $R1 $Vst64Made
    Call un.RemoveVstPlugin
  ${EndIf}
  StrCpy $R7 vst32
  Call un.ListHas
  ${IfNot} ${Errors}
    StrCpy $R0 $Vst32Dir
    StrCpy $R1 $Vst32Made
    Call un.RemoveVstPlugin
  ${EndIf}
  Delete "$INSTDIR\${HELP}"
  Delete "$INSTDIR\uninstall.exe"
  StrCpy $R0 $INSTDIR
  StrCpy $R1 $InstMade
  Call un.RemoveEmptyFolders

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "${STATE_KEY}"
  DeleteRegKey /ifempty HKLM "Software\${PUBLISHER}"
SectionEnd

Function un.onInit
  Call un.UseOurRegView
  Call un.ReadInstalledState
FunctionEnd
