/* Countdowns of the generated pages. Each counter element carries its settings in data
 * attributes; pages start every counter at once with $(".countdown").TimeCircles() and no
 * options, so the attributes of each element not started yet become its options first. The
 * start and end texts arrive escaped for markup and are written as markup (line breaks as <br>).
 */
(function ($) {
  'use strict';
  if (!$ || !$.fn.TimeCircles) return;
  var start = $.fn.TimeCircles;
  var units = ['Days', 'Hours', 'Minutes', 'Seconds'];

  function optionsOf($el) {
    var time = {};
    $.each(units, function (i, unit) {
      var key = 'data-' + unit.toLowerCase();
      var t = { show: $el.attr(key + '-show') !== '0' };
      if ($el.attr(key + '-color')) t.color = $el.attr(key + '-color');
      if ($el.attr(key + '-text')) t.text = $el.attr(key + '-text');
      time[unit] = t;
    });
    var options = { time: time, count_past_zero: $el.attr('data-count-up') === '1' };
    if ($el.attr('data-circle-bkcolor')) options.circle_bg_color = $el.attr('data-circle-bkcolor');
    return options;
  }

  // Only addresses of the web or of the site leave the page.
  function isWebAddress(address) {
    return /^\s*(https?:\/\/|[^:]*$)/i.test(address);
  }

  function prepare($el) {
    if ($el.attr('data-tc-id') || $el.data('qx-countdown')) return;
    $el.data('qx-countdown', true);
    $el.data('options', optionsOf($el));
    if ($el.attr('data-nocircles') === '1') $el.addClass('countdown-nocircles');
    var startText = $el.attr('data-start-text');
    if (startText) $('<div class="countdown-text countdown-start"></div>').html(startText).insertBefore($el);
  }

  function reached($el) {
    if ($el.data('qx-reached')) return;
    $el.data('qx-reached', true);
    $el.prev('.countdown-start').remove();
    var endText = $el.attr('data-end-text');
    if (endText) $('<div class="countdown-text countdown-end"></div>').html(endText).insertAfter($el);
    var redirect = $el.attr('data-redirect');
    if (redirect && isWebAddress(redirect)) window.location.href = redirect;
  }

  $.fn.TimeCircles = function (options) {
    if (typeof options === 'undefined') {
      this.each(function () {
        var $el = $(this);
        var fresh = !$el.attr('data-tc-id');
        prepare($el);
        if (!fresh) return;
        var counter = start.call($el);
        if ($el.attr('data-count-up') === '1') return;
        if (counter.getTime() <= 0) reached($el);
        counter.addListener(function (unit, value, total) {
          if (total <= 0) reached($el);
        }, 'all');
      });
    }
    return start.call(this, options);
  };
}(window.jQuery));
