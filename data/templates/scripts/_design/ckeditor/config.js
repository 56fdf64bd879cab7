// The inline editor of the design page: a short toolbar, and the program's own commands for
// links, abbreviations, icons, title alignment, pasting and text fields (plugins/zanvo).
CKEDITOR.editorConfig = function (config) {
    config.extraPlugins = 'zanvo';
    // The program inserts what its dialogs made (icons, abbreviations, pictures of the site):
    // the editor keeps it as it is.
    config.allowedContent = true;
    config.toolbar = [
        { name: 'basicstyles',
          items: ['Bold', 'Italic', 'Underline', 'Strike', 'Subscript', 'Superscript', '-',
                  'RemoveFormat'] },
        { name: 'paragraph', items: ['NumberedList', 'BulletedList', '-', 'Outdent', 'Indent'] },
        { name: 'zanvo',
          items: ['ZanvoLink', 'Unlink', 'ZanvoAbbr', 'ZanvoIcon', 'ZanvoAlignTitle'] },
        { name: 'undo', items: ['Undo', 'Redo'] }
    ];
    // The program's link dialog replaces the editor's own.
    config.removeDialogTabs = 'link:advanced';
    config.title = false;
    // The editor is the program's own copy, updated with the program: it must not ask its
    // maker's server whether a newer one exists, from a page the user edits offline.
    config.versionCheck = false;
};
