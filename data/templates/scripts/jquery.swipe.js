/* Horizontal swipe events for jQuery: $(el).swipeleft(fn) and $(el).swiperight(fn) call fn when
 * a touch moves mostly sideways by at least 40 pixels within 800 ms. Page loading and
 * links stay the browser's own. */
(function ($) {
  'use strict';
  var minDistance = 40;
  var maxTime = 800;

  function point(e) {
    var o = e.originalEvent || e;
    var t = (o.changedTouches && o.changedTouches[0]) || (o.touches && o.touches[0]) || o;
    return { x: t.pageX, y: t.pageY, time: Date.now() };
  }

  function bind(el) {
    var $el = $(el);
    if ($el.data('qxswipe')) return;
    $el.data('qxswipe', true);
    var start = null;
    $el.on('touchstart.qxswipe', function (e) {
      start = point(e);
    });
    $el.on('touchend.qxswipe', function (e) {
      if (!start) return;
      var end = point(e);
      var dx = end.x - start.x;
      var dy = end.y - start.y;
      var quick = end.time - start.time <= maxTime;
      start = null;
      if (quick && Math.abs(dx) >= minDistance && Math.abs(dx) > 2 * Math.abs(dy)) {
        $el.trigger(dx < 0 ? 'swipeleft' : 'swiperight');
      }
    });
    $el.on('touchcancel.qxswipe', function () {
      start = null;
    });
  }

  $.each(['swipeleft', 'swiperight'], function (i, name) {
    $.fn[name] = function (handler) {
      this.each(function () { bind(this); });
      return handler ? this.on(name, handler) : this.trigger(name);
    };
  });
})(jQuery);
