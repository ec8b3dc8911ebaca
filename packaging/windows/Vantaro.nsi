; Vantaro's Windows installer, made on Linux by makensis (cmake/WindowsInstaller.cmake passes the defines):
;   PRODUCT, COMPANY, VERSION (major.minor.patch), WEBSITE, BUNDLE (the built Vantaro.vst3 folder), PRESETS (the
;   folder of the factory presets' .vstpreset files), LICENSE, OUTFILE
; It installs the VST3 bundle into the common VST3 folder, where every Windows host looks, and the factory presets
; into the shared VST3 preset folder (C:\ProgramData\VST3 Presets\<company>\<product>), where hosts list a plug-in's
; factory presets, and registers an uninstaller in the system's list of programs; the uninstaller removes exactly
; that. /S runs either silently.

Target amd64-unicode   ; a 64-bit installer: the module is 64-bit, and a 64-bit process sees the 64-bit folders
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define VST3_FOLDER "$COMMONFILES64\VST3"
!define BUNDLE_FOLDER "${VST3_FOLDER}\${PRODUCT}.vst3"
!define VENDOR_FOLDER "$PROGRAMFILES64\${COMPANY}"
!define UNINSTALLER_FOLDER "${VENDOR_FOLDER}\${PRODUCT}"
!define UNINSTALLER "${UNINSTALLER_FOLDER}\Uninstall ${PRODUCT}.exe"
; With the shell folders set for all users (.onInit), $APPDATA is the common application data, C:\ProgramData.
!define PRESET_ROOT "$APPDATA\VST3 Presets"
!define PRESET_VENDOR_FOLDER "${PRESET_ROOT}\${COMPANY}"
!define PRESET_FOLDER "${PRESET_VENDOR_FOLDER}\${PRODUCT}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "${BUNDLE_FOLDER}"
BrandingText "${COMPANY} ${PRODUCT} ${VERSION}"
LicenseData "${LICENSE}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${COMPANY}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COMPANY}, GPL-3.0"

Page license
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "${PRODUCT} VST3"
    ; Installing over an earlier install replaces the bundle as a whole: no file of another version stays in it.
    RMDir /r "${BUNDLE_FOLDER}"

    ; The shared folders are removed again on uninstall only if this installer made them.
    ${IfNot} ${FileExists} "${VST3_FOLDER}\*.*"
        StrCpy $0 1
    ${Else}
        StrCpy $0 0
    ${EndIf}
    ${IfNot} ${FileExists} "${VENDOR_FOLDER}\*.*"
        StrCpy $1 1
    ${Else}
        StrCpy $1 0
    ${EndIf}
    ${IfNot} ${FileExists} "${PRESET_ROOT}\*.*"
        StrCpy $6 1
    ${Else}
        StrCpy $6 0
    ${EndIf}
    ${IfNot} ${FileExists} "${PRESET_VENDOR_FOLDER}\*.*"
        StrCpy $7 1
    ${Else}
        StrCpy $7 0
    ${EndIf}

    SetOutPath "${BUNDLE_FOLDER}"
    File /r "${BUNDLE}/*"

    ; The factory presets: the folder is the product's own, replaced as a whole like the bundle.
    RMDir /r "${PRESET_FOLDER}"
    SetOutPath "${PRESET_FOLDER}"
    File "${PRESETS}/*.vstpreset"

    SetOutPath "${UNINSTALLER_FOLDER}"
    WriteUninstaller "${UNINSTALLER}"
    SetOutPath "$TEMP"   ; the installer must not hold its own folder open

    ${GetSize} "${BUNDLE_FOLDER}" "/S=0K" $2 $3 $4
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} (VST3)"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${WEBSITE}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "${BUNDLE_FOLDER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"${UNINSTALLER}"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"${UNINSTALLER}" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $2
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ; An install over an earlier one keeps what the first install found.
    ClearErrors
    ReadRegDWORD $5 HKLM "${UNINSTALL_KEY}" "CreatedVst3Folder"
    ${If} ${Errors}
        WriteRegDWORD HKLM "${UNINSTALL_KEY}" "CreatedVst3Folder" $0
        WriteRegDWORD HKLM "${UNINSTALL_KEY}" "CreatedVendorFolder" $1
        WriteRegDWORD HKLM "${UNINSTALL_KEY}" "CreatedPresetRoot" $6
        WriteRegDWORD HKLM "${UNINSTALL_KEY}" "CreatedPresetVendorFolder" $7
    ${EndIf}
SectionEnd

Section "Uninstall"
    ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "CreatedVst3Folder"
    ReadRegDWORD $1 HKLM "${UNINSTALL_KEY}" "CreatedVendorFolder"
    ReadRegDWORD $6 HKLM "${UNINSTALL_KEY}" "CreatedPresetRoot"
    ReadRegDWORD $7 HKLM "${UNINSTALL_KEY}" "CreatedPresetVendorFolder"

    RMDir /r "${BUNDLE_FOLDER}"
    RMDir /r "${PRESET_FOLDER}"
    Delete "${UNINSTALLER}"
    RMDir "${UNINSTALLER_FOLDER}"

    ; Without /r: a shared folder that now holds something else stays.
    ${If} $0 = 1
        RMDir "${VST3_FOLDER}"
    ${EndIf}
    ${If} $1 = 1
        RMDir "${VENDOR_FOLDER}"
    ${EndIf}
    ${If} $7 = 1
        RMDir "${PRESET_VENDOR_FOLDER}"
    ${EndIf}
    ${If} $6 = 1
        RMDir "${PRESET_ROOT}"
    ${EndIf}

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
