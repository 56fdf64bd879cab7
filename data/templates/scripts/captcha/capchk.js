/*
  The picture captcha of the site's forms. The build writes the digests of the codes of its
  pictures and the name of their folder into this script.

  scapchk(inputClass, id)
      The markup that takes the place of the form's holder element of that id: one picture
      chosen at random and the box the visitor types its code into.
  capchk(id)
      True when the code typed under that id is the one of its picture; otherwise tells the
      visitor, puts the focus on the box and gives false.

  The check runs in the visitor's browser: it keeps out careless robots only. A site that needs
  more uses one of the outside verification services, which the server checks.
*/
(function (global) {
  "use strict";

  var caseSensitive = CAP_SENSITIVITY;
  var digests = [CAP_ARRAY];
  var pictures = "CAP_PICDIR";
  var badCode = "CAP_BADCODE";
  var width = CAP_W;
  var height = CAP_H;
  var chosen = {};

  // The folder of this script, so that pages of every depth find the pictures.
  var base = (function () {
    var script = document.currentScript;
    if (!script || !/capchk\.js/.test(script.src || "")) {
      script = null;
      var all = document.getElementsByTagName("script");
      for (var i = 0; i < all.length; i++)
        if (/(^|\/)captcha\/capchk\.js(\?|$)/.test(all[i].getAttribute("src") || "")) script = all[i];
    }
    return script ? script.src.replace(/capchk\.js[^\/]*$/, "") : "_scripts/captcha/";
  })();

  function attr(text) {
    return String(text).replace(/&/g, "&amp;").replace(/"/g, "&quot;").replace(/</g, "&lt;");
  }

  function scapchk(inputClass, id) {
    var n = 1 + Math.floor(Math.random() * digests.length);
    chosen[id] = n;
    var box = attr(id) + "-code";
    return '<div id="' + attr(id) + '" class="qx-capchk"><img src="' + attr(base + pictures + "/" + n +
      ".jpg") + '" width="' + width + '" height="' + height + '" alt=""><br><input type="text" id="' +
      box + '" name="' + box + '" class="' + attr(inputClass || "") +
      '" autocomplete="off" autocapitalize="off" spellcheck="false"></div>';
  }

  function capchk(id) {
    var box = document.getElementById(id + "-code");
    var n = chosen[id];
    var typed = box ? String(box.value).replace(/^\s+|\s+$/g, "") : "";
    if (!caseSensitive) typed = typed.toLowerCase();
    if (n && typed !== "" && typeof global.qxMd5 === "function" && global.qxMd5(typed) === digests[n - 1])
      return true;
    global.alert(badCode.replace(/<br>/g, "\n"));
    if (box) box.focus();
    return false;
  }

  global.scapchk = scapchk;
  global.capchk = capchk;
})(window);
