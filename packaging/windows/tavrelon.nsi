; The Windows installer. packaging/build.sh compiles it with makensis and defines VERSION,
; COPYRIGHT and PUBLISHER (from CMakeLists.txt), STAGE (the folder `cmake --install` filled,
; uninstall.exe included: packaging/windows/uninstaller), ICON, SIZE_KB (every installed
; file) and OUTFILE. Silent with /S; the uninstaller takes /S too.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavrelon"

BrandingText "Tavrelon ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "Tavrelon"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (C) ${COPYRIGHT}. MIT license."
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"

!define MUI_ICON "${ICON}"

; Every file of the program's folder; uninstall.exe removes the others, then itself.
!macro TAVRELON_FILES DO
  !insertmacro ${DO} "tavrelon.exe"
  !insertmacro ${DO} "tavrelon.stt"
  !insertmacro ${DO} "digital.ttf"
  !insertmacro ${DO} "LICENSE.txt"
  !insertmacro ${DO} "README.txt"
  !insertmacro ${DO} "uninstall.exe"
!macroend

Name "Tavrelon ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Tavrelon"
VIAddVersionKey /LANG=0 "FileDescription" "Tavrelon ${VERSION} setup"

!define MUI_FINISHPAGE_RUN "$INSTDIR\tavrelon.exe"
; An installer runs elevated, and so would the program it started: the user's choice.
!define MUI_FINISHPAGE_RUN_NOTCHECKED

!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "TradChinese"

; A 64-bit program: its files and its entry in the list of programs in the 64-bit views.
Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

!macro TAVRELON_FILE NAME
  File "${STAGE}\${NAME}"
!macroend

Section "Tavrelon"
  SetOutPath "$INSTDIR"
  !insertmacro TAVRELON_FILES TAVRELON_FILE
  CreateShortcut "$SMPROGRAMS\Tavrelon.lnk" "$INSTDIR\tavrelon.exe" "" "$INSTDIR\tavrelon.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tavrelon"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tavrelon.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd
